/*
 * Evaluates console commands against an athlete document by handing the shared evaluateCommand a
 * document test and a parser factory, with the sport selection on, and range headings and extra
 * single-value columns off.
 */
#include "mainwindow/VXAthleteConsolePanel.h"

#include "athlete/VXAthleteDocument.h"
#include "evaluators/VXAthleteExpressionParser.h"

namespace {

bool isAthlete(VXDocumentBase* document)
{
    return dynamic_cast<VXAthleteDocument*>(document) != nullptr;
}

VXExpressionParser* newAthleteParser()
{
    return new VXAthleteExpressionParser(nullptr);
}

} // namespace

VXAthleteConsolePanel::VXAthleteConsolePanel(VXWidgetBase* parent) : VXConsolePanel(parent) {}

VXAthleteConsolePanel::~VXAthleteConsolePanel() = default;

bool VXAthleteConsolePanel::onCommand(std::string const& text)
{
    static Kind const kind{&isAthlete, &newAthleteParser, true, false, false};
    return evaluateCommand(text, kind);
}
