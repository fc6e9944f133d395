#pragma once

#include <string>

// Texts that programs read back (layout texts, tags, links) are written the same way in every
// locale; what the user sees and types follows the locale.

// x with the given decimals (0 to 15) and a '.', as "%.*f" writes it in the C locale.
std::string fixedDecimalText(double x, int decimals);

// x as "%f" writes it in the C locale: six decimals at most, trailing zeros and a bare point
// dropped, never "-0".
std::string plainDecimalText(double x);

// The decimal point of the calling thread's numeric locale ("." when it names none).
std::string localeDecimalPoint();
