/*
 * Moves the two texts into the level and stores the bounds and percentages as given, without
 * checking order, so from may exceed to.
 */
#include "calculations/VXTrainingLevel.h"

#include <utility>

VXTrainingLevel::VXTrainingLevel(std::string levelName, std::string levelDescription, double levelFrom,
                                 double levelTo, double levelFromPercent, double levelToPercent)
    : name(std::move(levelName)), description(std::move(levelDescription)), from(levelFrom), to(levelTo),
      fromPercent(levelFromPercent), toPercent(levelToPercent)
{
}

VXTrainingLevel::~VXTrainingLevel() = default;
