/*
 * Moves a chart's unit tags between the metric and English systems. Each series tag that belongs
 * to the system being left is tested by validating the series' expression against the document,
 * and is replaced only if the result names the counterpart unit. Tags outside the pair table stay
 * as they are.
 */
#include "charts/VXGraphConfig.h"

#include "charts/VXChartExpressionParser.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <array>
#include <memory>
#include <utility>

void VXGraphConfig::changeUnitsSystem(UnitsSystem system, VXDocumentBase* document)
{
    if ((system == UnitsEnglish && _unitsSystemName == xENGLISH) ||
        (system == UnitsMetric && _unitsSystemName == xMETRIC))
        return;
    if (system != UnitsEnglish && system != UnitsMetric)
        return;
    // Metric and English tag of each convertible unit, in the order they are tried.
    std::array<std::pair<std::string const*, std::string const*>, 7> const pairs{{
        {&uKM, &uMI},
        {&uPACEKM, &uPACEMI},
        {&uMETERS, &uFT},
        {&uKG, &uLB},
        {&uKPH, &uMPH},
        {&uCELSIUS, &uFAHRENHEIT},
        {&uCM, &uIN},
    }};
    bool const toEnglish = system == UnitsEnglish;
    _unitsSystemName = toEnglish ? xENGLISH : xMETRIC;
    for (VXDataSeriesConfig& series : _dataSeries) {
        for (auto const& [metric, english] : pairs) {
            std::string const& from = toEnglish ? *metric : *english;
            std::string const& to = toEnglish ? *english : *metric;
            // The two axes are tested separately, so one may change while the other stays. Going
            // to English, a uKM tag becomes uMI only if the validated unitsx is uMI.
            if (series.unitsxTag() == from)
                series.setUnitsxTag(evaluateUnitChange(series, document, from, to, "unitsx"));
            if (series.unitsyTag() == from)
                series.setUnitsyTag(evaluateUnitChange(series, document, from, to, "unitsy"));
        }
    }
}

std::string VXGraphConfig::evaluateUnitChange(VXDataSeriesConfig const& series, VXDocumentBase* document,
                                              std::string const& fromTag, std::string const& toTag,
                                              std::string const& unitsVector)
{
    // Owned here, as are the range copy and the frame, so each early return frees them. The
    // document is dereferenced once a parser exists and must not be null then.
    std::unique_ptr<VXExpressionParser> parser(newChartExpressionParser(document));
    if (!parser)
        return fromTag;
    // A copy: an athlete's sync moves the whole history's range on its own thread.
    std::unique_ptr<VXRangeItemBase> const all(document->copyRangeByTag(rALL));
    std::unique_ptr<VXDataFrame> frame(parser->validate(series.expr(), document, all.get(), VXTagSet()));
    if (!frame)
        return fromTag;
    VXVector const* units = frame->vectorByName(unitsVector);
    // Exactly one unit is accepted; an empty or longer vector keeps the old tag.
    if (units && units->length() == 1 && units->stringValue(0) == toTag)
        return toTag;
    return fromTag;
}
