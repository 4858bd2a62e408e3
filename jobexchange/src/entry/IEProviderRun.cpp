#include "entry/IEProviderRun.h"

#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "jobexchange/IERemoverImportedData.h"
#include "jobexchange/provider/SOProvider.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/core/PointCache.h"
#include "jobstore/serializer/DezJobOptions.h"

namespace zul_ie_entry {

std::shared_ptr<DezJobOptions> CopyJobOptions(VeltraJob& job) {
    const CDezDbxProperties* properties = job.getPropertiesConst();
    return properties ? std::make_shared<DezJobOptions>(properties->getOptions()) : std::make_shared<DezJobOptions>();
}

int RunProvider(VeltraJob& job, TIEJobStruct& options, DezJobOptions* jobOptions, TIECommonDefinitions& definitions,
                const CIEFormat* format, CIEParsersLoader& loader, IStatus& status) {
    definitions.interactive = status.isWindowed();
    definitions.asynchronous = status.isWindowed();

    TIEProviderRun run;
    run.operationType = options.operationType;
    run.openJob = options.openJob ? options.openJob : &job;
    run.pointsType = options.pointsType;
    run.filterPointsTypes = options.filterPointsTypes;
    run.usedPointsTypes = options.usedPointsTypes;
    run.pointsRange = options.pointsRange;
    run.ptIDsRange = options.ptIDsRange;
    run.pointCodes = options.pointCodes;
    run.codesRange = options.codesRange;
    run.pointLayers = options.pointLayers;
    run.layersRange = options.layersRange;
    run.transferPoints = options.transferPoints;
    run.transferPtrosters = options.transferPtrosters;
    run.pointsOfSelectedListsOnly = options.pointsOfSelectedListsOnly;
    run.transferAllCodes = options.transferAllCodes;
    for (const auto& [type, list] : options.selections)
        if (list) run.selections[type] = list->selectedNames;

    run.fileName = definitions.fileName;
    run.formatIndex = definitions.formatIndex;
    run.coordinateSystemFlag = definitions.useSelectedCoordSystem;
    run.asynchronous = definitions.asynchronous;
    run.distUnits = definitions.runSettings.distUnits;
    run.angleUnits = definitions.runSettings.angleUnits;
    run.includePTL = definitions.includePTL;
    run.ptlCoords = definitions.ptlCoords;
    run.codeDetail = definitions.attributeMode;
    run.exportAreasAsLines = definitions.exportAreasAsLines;
    run.loadAsBackgroundImage = definitions.runSettings.loadAsBackgroundImage;
    run.exportUpdatedCoordinates = definitions.runSettings.exportUpdatedCoordinates;
    run.exportOnlyUpdatedPoints = definitions.runSettings.exportOnlyUpdatedPoints;
    run.storeDesignPointsInRawData = definitions.runSettings.storeDesignPointsInRawData;
    if (const TIETextFileLayout* layout = definitions.runSettings.textLayout.get())
        for (const TIETextFileLayout::Column& column : layout->columns) run.customColumnIds.push_back(column.first);
    run.settings = &definitions.runSettings;
    run.makeRemover = [](VeltraJob* target, IStatus* runStatus) -> std::unique_ptr<IIERemoverImportedData> {
        return std::make_unique<IERemoverImportedData>(target, runStatus);
    };

    const std::shared_ptr<Jox::CPointCache> pointCache = job.getPointCache();
    return RunObjectProvider(pointCache.get(), &run, jobOptions, format, &loader, &status);
}

} // namespace zul_ie_entry
