# Unity builds (ZYL4_UNITY): a target's sources compiled in batches, one translation unit per
# batch, so the headers they share are parsed once per batch instead of once per file. Meant for
# builds that start cold; the default build compiles file by file, which keeps every
# file compiling on its own and the compiler cache hitting.
option(ZYL4_UNITY "Compile the sources of the core's libraries and of the tests in batches (cold builds)" OFF)
set(ZYL4_UNITY_BATCH 8 CACHE STRING "Sources per batch under ZYL4_UNITY")

# Files of a batch share one scope, so their file-local names must differ. These files have
# file-local names (helpers, constants, types) that other files of their program have too: each
# is compiled on its own. A new clash shows as a redefinition or an ambiguity in a unity build.
set(ZYL4_UNITY_APART
  tests/athlete/VXAthleteRangeItemTest.cpp
  tests/athlete/VXAthleteVariablesTest.cpp
  tests/athlete/VXWorkoutCacheItemTest.cpp
  tests/data/VXDataFrameSlicingTest.cpp
  tests/data/VXDataFrameTest.cpp
  tests/data/VXFindIntervalsTest.cpp
  tests/data/VXMeanMaxFastPathTest.cpp
  tests/data/VXMeanMaxRealRideTest.cpp
  tests/data/VXMeanMaxSearchTest.cpp
  tests/data/VXMeanMaxVectorTest.cpp
  tests/data/VXVectorOperatorsBulkTest.cpp
  tests/data/VXVectorOperatorsTest.cpp
  tests/data/VXVectorQueriesTest.cpp
  tests/data/VXVectorStorageTest.cpp
  tests/data/VXVectorTest.cpp
  tests/drawing/VXBarPlotContentTest.cpp
  tests/drawing/VXLegendGraphContentTest.cpp
  tests/drawing/VXLinePlotContentTest.cpp
  tests/drawing/VXLinePlotPathTest.cpp
  tests/drawing/VXPlotContentTest.cpp
  tests/drawing/VXPlotExtentsTest.cpp
  tests/drawing/VXXAxisGraphContentTest.cpp
  tests/drawing/VXYAxisGraphContentTest.cpp
  tests/evaluators/VXSubexpressionTest.cpp
  tests/expressions/VXExpressionParserAtomsTest.cpp
  tests/expressions/VXExpressionParserBinningTest.cpp
  tests/expressions/VXExpressionParserClimbTest.cpp
  tests/expressions/VXExpressionParserConditionalTest.cpp
  tests/expressions/VXExpressionParserConversionsTest.cpp
  tests/expressions/VXExpressionParserDatesTest.cpp
  tests/expressions/VXExpressionParserInPlaceTest.cpp
  tests/expressions/VXExpressionParserKernelsTest.cpp
  tests/expressions/VXExpressionParserLogicTest.cpp
  tests/expressions/VXExpressionParserMeanMaxTest.cpp
  tests/expressions/VXExpressionParserMergeCancellationTest.cpp
  tests/expressions/VXExpressionParserPowerDurationTest.cpp
  tests/expressions/VXExpressionParserStatisticsTest.cpp
  tests/expressions/VXExpressionParserSteadyTest.cpp
  tests/expressions/VXExpressionParserSymbolsTest.cpp
  tests/expressions/VXExpressionParserUnitsTest.cpp
  tests/home/VXSettingsDocumentTest.cpp
  tests/homepages/VXTrainingLoadPagesTest.cpp
  tests/import/FitRideFamilies.cpp
  tests/import/VXFitDecoderReferenceTest.cpp
  tests/import/VXFitDecoderTest.cpp
  tests/import/VXFitImportTest.cpp
  tests/legacy/VXWorkoutFileZYL3Test.cpp
  tests/legacy/VXWorkoutSamplesZYL3Test.cpp
  tests/runtime/VXAppStartupTest.cpp
  tests/runtime/VXAppVolumesTest.cpp
  tests/runtime/VXDateTimeTest.cpp
  tests/shell/DocumentsTest.cpp
  tests/shell/ExplorerWidgetTest.cpp
  tests/vocabulary/VXDateUnitsTest.cpp
  tests/vocabulary/VXDistanceUnitsTest.cpp
  tests/vocabulary/VXDurationUnitsTest.cpp
  tests/vocabulary/VXNumbersTest.cpp
  tests/vocabulary/VXPaceUnitsTest.cpp
  tests/vocabulary/VXPercentUnitsTest.cpp
  tests/vocabulary/VXUnitsTest.cpp
  tests/workout/VXWorkoutDocumentTest.cpp
  tests/workout/VXWorkoutNativeFileTest.cpp
  tests/workout/VXWorkoutRangeItemTest.cpp
  tests/workout/VXWorkoutRangeListTest.cpp
  tests/workout/VXWorkoutUpdateCycleTest.cpp
  # The core's files that share a file-local name with another file of their library (even as an
  # overload, which a batch would resolve without a word), or define a macro or a pragma.
  core/athlete/VXAthleteDocument.cpp
  core/athlete/VXAthleteDocumentArchive.cpp
  core/athlete/VXAthleteDocumentRanges.cpp
  core/athlete/VXAthleteRangeItem.cpp
  core/athlete/VXAthleteRangeMetrics.cpp
  core/athlete/VXWorkoutCacheItem.cpp
  core/athlete/VXWorkoutCacheItemArchive.cpp
  core/calculations/VXCogganOptimizedPowerLevels.cpp
  core/charts/VXChartDocumentArchive.cpp
  core/charts/VXDataSeriesConfig.cpp
  core/charts/VXPanelConfigArchive.cpp
  core/chartviews/VXAthleteGraphWidget.cpp
  core/chartviews/VXWorkoutGraphWidget.cpp
  core/data/VXDataFramePowerDuration.cpp
  core/data/VXDataFrameSlicing.cpp
  core/data/VXFindIntervals.cpp
  core/data/VXMeanMaxKernels.cpp
  core/data/VXMeanMaxPrefix.cpp
  core/data/VXMeanMaxSearch.cpp
  core/data/VXVectorBlockPool.cpp
  core/data/VXVectorOperators.cpp
  core/data/VXVectorQueries.cpp
  core/drawing/VXBarPlotContent.cpp
  core/drawing/VXLinePlotContent.cpp
  core/drawing/VXMapPanel.cpp
  core/drawing/VXPlotContentSearch.cpp
  core/drawing/VXPlotExtents.cpp
  core/drawing/VXXAxisGraphContentLayout.cpp
  core/drawing/VXYAxisGraphContent.cpp
  core/drawing/VXYAxisGraphContentLayout.cpp
  core/evaluators/VXExprCacheDocument.cpp
  core/evaluators/VXExprCacheItem.cpp
  core/evaluators/VXWorkoutExpressionParserValues.cpp
  core/explorer/VXWorkoutListWidgetCards.cpp
  core/explorer/VXWorkoutRangeListWidgetCards.cpp
  core/expressions/VXExpressionParserAtoms.cpp
  core/expressions/VXExpressionParserKernels.cpp
  core/expressions/VXExpressionParserSmoothing.cpp
  core/expressions/VXExpressionParserUnits.cpp
  core/expressions/VXTokenizer.cpp
  core/home/VXAthleteCacheItemArchive.cpp
  core/home/VXChartLibraryItem.cpp
  core/home/VXHomeDocumentArchive.cpp
  core/home/VXSettingsDocument.cpp
  core/homepages/VXAthleteInfoWidget.cpp
  core/homepages/VXChartGridWidget.cpp
  core/homepages/VXHomeSettingsDialog.cpp
  core/import/VXFitProfile.cpp
  core/import/VXWorkoutDocumentFITOthers.cpp
  core/import/VXWorkoutDocumentFITSwim.cpp
  core/import/VXWorkoutDocumentLOG.cpp
  core/mainwindow/VXViewWidgetTabs.cpp
  core/runtime/VXJSONReader.cpp
  core/runtime/VXNumbers.cpp
  core/runtime/VXPrintf.cpp
  core/runtime/VXStringHelpers.cpp
  core/service/QuenlorEndpoints.cpp
  core/service/QuenlorTransfer.cpp
  core/service/VXQuenlorDialog.cpp
  core/settings/VXAthleteRangePage.cpp
  core/settings/VXAthleteSettingsPage.cpp
  core/settings/VXAthleteSettingsPageLevels.cpp
  core/settings/VXAthleteSettingsPageMetrics.cpp
  core/settings/VXWorkoutSettingsPage.cpp
  core/setup/VXImportFilesThreadNames.cpp
  core/setup/VXImportOutcome.cpp
  core/setup/VXImportSource.cpp
  core/setup/VXUpgradeZYL3Calendar.cpp
  core/soap/Base64Encoder.cpp
  core/soap/ConnectableSocket.cpp
  core/soap/HTTPReply.cpp
  core/soap/SOAPParserTags.cpp
  core/soap/SOAPonHTTPReply.cpp
  core/soap/VXWorkoutDocumentElevation.cpp
  core/vocabulary/VXGlobals.cpp
  core/workout/VXWorkoutDocumentDateProbe.cpp
  core/workout/VXWorkoutDocumentFile.cpp
  core/workout/VXWorkoutDocumentFormat.cpp
  core/workout/VXWorkoutDocumentRepair.cpp
  core/workout/VXWorkoutNote.cpp
  core/workout/VXWorkoutRangeItemArchive.cpp
  # Defines a macro for the source file it includes, which must not reach the rest of a batch.
  tests/shell/LoopbackTileServer.cpp
)

# Batches are made here rather than by CMake: a file that opens namespaces at file scope
# ("using namespace") is batched only with files that open the same ones, since the directive would
# reach every file after it in its batch.
function(zyl4_unity target)
  if(NOT ZYL4_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  set(keys "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST ZYL4_UNITY_APART)
      continue()
    endif()
    file(STRINGS ${source} directives REGEX "^using namespace ")
    string(MAKE_C_IDENTIFIER "x${directives}" key)
    list(APPEND members_${key} ${source})
    list(APPEND keys ${key})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key ${keys})
    set(count 0)
    foreach(source ${members_${key}})
      math(EXPR batch "${count} / ${ZYL4_UNITY_BATCH}")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
endfunction()
