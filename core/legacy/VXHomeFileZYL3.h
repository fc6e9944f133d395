#pragma once

class VXReaderZYL;

// Reads past the multi-file analysis entries of the previous edition's application file; false
// when one is cut short or of an entry version above 3.
bool loadMultiFileAnalysisEntries(VXReaderZYL& reader);
