/*
 * Plugs workouts into the base console panel: a typed command goes to evaluateCommand together
 * with a document test and a parser factory.
 */
#include "mainwindow/VXWorkoutConsolePanel.h"

#include "evaluators/VXWorkoutExpressionParser.h"
#include "workout/VXWorkoutDocument.h"

namespace {

bool isWorkout(VXDocumentBase* document)
{
    return dynamic_cast<VXWorkoutDocument*>(document) != nullptr;
}

VXExpressionParser* newWorkoutParser()
{
    return new VXWorkoutExpressionParser(nullptr);
}

} // namespace

VXWorkoutConsolePanel::VXWorkoutConsolePanel(VXWidgetBase* parent) : VXConsolePanel(parent) {}

VXWorkoutConsolePanel::~VXWorkoutConsolePanel() = default;

bool VXWorkoutConsolePanel::onCommand(std::string const& text)
{
    // Static, so it is built on the first command and reused by later ones.
    static Kind const kind{&isWorkout, &newWorkoutParser, false, true, true};
    return evaluateCommand(text, kind);
}
