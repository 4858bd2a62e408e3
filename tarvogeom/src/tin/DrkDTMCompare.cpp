// The DTM compare entry points.
#include "tarvogeom/tin/DrkDTMCompare.h"

#include <memory>

#include "baseutil/zul_trace.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/surface/CGeoSurface.h"
#include "tarvogeom/tin/OrvaneTIN.h"
#include "tarvogeom/tin/T2DTMCross.h"

namespace {

double MeanTriangleArea(const OrvaneTIN& tin) {
    return tin.GetArea() / static_cast<double>(tin.NumberOfTriangles());
}

} // namespace

extern "C" int Drk_DTMCompare(OrvaneTIN* first, OrvaneTIN* second, double* belowVolume, double* aboveVolume,
                              double* planArea, double* differenceArea, bool makeDifference, OrvaneTIN* difference,
                              zul_text::CZulStringT<wchar_t>* differenceName, std::atomic<int>* percentage,
                              std::atomic<bool>* terminate) {
    if (percentage) percentage->store(0);
    if (terminate) terminate->store(false);
    double acc[T2DTM_Elements] = {};
    acc[T2DTM_Collect] = makeDifference ? 1.0 : 0.0;
    if (!first || !second || !belowVolume || !aboveVolume || !planArea || !differenceArea) return 0;
    if (first->NumberOfTriangles() == 0 || second->NumberOfTriangles() == 0) zul_AssertFailed("Drk_DTMCompare", 79, L"");
    CGeoTIN* a = first->getGeoTIN();
    CGeoTIN* b = second->getGeoTIN();
    if (!a || !b) return 0;
    // The crossing walks the triangles of its first surface: the coarser one goes first.
    const bool exchanged = MeanTriangleArea(*first) < MeanTriangleArea(*second);
    auto crossing = std::make_unique<T2DTMCross>(acc, exchanged ? b : a, exchanged ? a : b, percentage);
    crossing->setCrossAndCompressPercentage(100.0f);
    crossing->SetTerminateRequest(terminate);
    const geotin_Error result = TINExpMFC_CountCross(acc, *crossing);
    if (percentage) percentage->store(100);
    if (result != GEOTIN_NoError) return 0;
    *belowVolume = exchanged ? acc[T2DTM_Above] : acc[T2DTM_Below];
    *aboveVolume = exchanged ? acc[T2DTM_Below] : acc[T2DTM_Above];
    *planArea = acc[T2DTM_PlanArea];
    *differenceArea = acc[T2DTM_SurfaceArea];
    if (makeDifference && difference && differenceName) {
        const zul_text::CZulStringT<wchar_t> name = a->Name() + L"-" + b->Name();
        *differenceName = name;
        // A difference object without a TIN of its own gets one to receive the triangles.
        orvanetin_Error made = ORVANETIN_NoError;
        if (!difference->getGeoTIN()) difference->CreateNewTIN(name.c_str(), made);
        CGeoTIN* target = difference->getGeoTIN();
        if (exchanged) crossing->NegateDifferences();
        if (target) {
            target->SetName(name);
            crossing->CopyTIN(target, nullptr);
        }
    }
    return 1;
}

extern "C" int Drk_DTMCutFillCompare(OrvaneTIN* design, OrvaneTIN* existing, double* cutVolume, double* fillVolume,
                                     double* planArea, double* surfaceArea, CGeoProgressCtrl* progress) {
    if (!design || !existing || !design->getGeoTIN() || !existing->getGeoTIN()) return 0;
    if (!cutVolume || !fillVolume || !planArea || !surfaceArea) return 0;
    // Each facade owns its copy and frees it when it goes.
    CGeoSurface designSurface, existingSurface;
    designSurface.Set(new CGeoTIN(*design->getGeoTIN()), geosurf_TIN);
    existingSurface.Set(new CGeoTIN(*existing->getGeoTIN()), geosurf_TIN);
    int result = 0;
    {
        CGeoCutFillTIN cutFill;
        if (cutFill.SetSurfaces(&designSurface, &existingSurface, progress, 0)) {
            *cutVolume = cutFill.CutVolume();
            *fillVolume = cutFill.FillVolume();
            *planArea = cutFill.Area();
            *surfaceArea = cutFill.Area3D();
            result = 1;
        }
    }
    return result;
}
