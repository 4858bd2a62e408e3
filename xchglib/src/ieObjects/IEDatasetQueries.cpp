// Walks over a dataset's whole object list: explosion of multi-station points, the
// largest numeric name and the per-layer counts that size a layer's job records.
#include <memory>

#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

enum { kArcStartAngle = 1, kArcEndAngle = 2 };

// Lines of a text up to the first empty one.
int CountTextLines(const CZulString& text) {
    int lines = 0;
    int start = 0;
    for (;;) {
        const int end = text.Find(L'\n', start);
        const int length = (end < 0 ? text.GetLength() : end) - start;
        if (length <= 0) return lines;
        ++lines;
        if (end < 0) return lines;
        start = end + 1;
    }
}

bool IsFullCircle(const CIEObject& object) {
    const auto& arc = static_cast<const CIEArc&>(object);
    return arc.GetValue(kArcStartAngle) == arc.GetValue(kArcEndAngle);
}

CZulString StationPointName(const CIEMultiStationPoint& point, const CIEObservedStation& record, int j) {
    if (j == 0 || (!record.GetName().IsEmpty() && record.GetName() != point.GetName())) return record.GetName();
    CZulString name = point.GetName() + L"_st";
    if (j >= 2) {
        CZulString number;
        name += IEUtils::IntToString(number, j - 1);
    }
    return name;
}

} // namespace

int CIEDataset::ExplodeMultiStationPoints() {
    for (int i = 0; i < GetObjectCount();) {
        CIEObject* object = GetObject(i);
        if (!object || object->GetType() != IEOK_MULTI_STATION_POINT) {
            ++i;
            continue;
        }
        RemoveObject(i);
        std::unique_ptr<CIEMultiStationPoint> multi(static_cast<CIEMultiStationPoint*>(object));
        for (int j = 0; j < multi->GetStationCount(); ++j) {
            const CIEObservedStation* record = multi->GetStation(j);
            if (!record) continue;
            auto point = std::make_unique<CIEPoint>();
            point->SetStation(*record);
            point->SetName(StationPointName(*multi, *record, j));
            for (int c = 0; c < multi->GetCodeCount(); ++c) {
                const CIECodeData* code = multi->GetCode(c);
                auto copy = std::make_unique<CIECodeData>(code->GetDictionaryCode());
                *copy = *code;
                point->AddCode(copy.release());
            }
            // A point the user left out, or put on a layer, stays so after the explosion.
            point->SetLayer(multi->GetLayer());
            point->SetState(multi->GetState());
            if (const IIEDrawProperties* own = multi->GetDrawProperties()) point->SetDrawProperties(own->Clone());
            AddObject(point.release());
        }
    }
    return GetObjectCount();
}

int CIEDataset::GetLargestNumericName(unsigned kindMaskLow, unsigned kindMaskHigh, int* nonNumericCount) const {
    const uint64_t mask = (static_cast<uint64_t>(kindMaskHigh) << 32) | kindMaskLow;
    int largest = 0;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CIEObject* object = GetObject(i);
        if (!object || (IEUtils::BitOf(static_cast<unsigned>(object->GetType())) & mask) == 0) continue;
        int value = 0;
        // A name past the 32-bit range is no number: it must not wrap into one.
        if (IEUtils::TextToInt32(object->GetName(), value)) {
            if (value > largest) largest = value;
        } else if (nonNumericCount) {
            ++*nonNumericCount;
        }
    }
    return largest;
}

int CIEDataset::GetLayerObjectCount(const CIELayer* layer, int kind) const {
    int count = 0;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CIEObject* object = GetObject(i);
        if (!object || object->GetLayer() != layer || object->GetType() != kind || object->GetState() != 1) continue;
        ++count;
        if (kind == IEOK_ARC && IsFullCircle(*object)) ++count;
        if (kind == IEOK_TEXT) count += CountTextLines(static_cast<const CIEText*>(object)->GetText());
    }
    return count;
}

int CIEDataset::GetLayerArcCount(const CIELayer* layer, int* arcObjects) const {
    int count = 0;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CIEObject* object = GetObject(i);
        if (!object || object->GetLayer() != layer || object->GetType() != IEOK_ARC || object->GetState() != 1)
            continue;
        if (arcObjects) ++*arcObjects;
        count += IsFullCircle(*object) ? 2 : 1;
    }
    return count;
}

int CIEDataset::GetLayerSegmentCount(const CIELayer* layer, int* arcSegments, int kind) const {
    if (kind != IEOK_POLYLINE && kind != IEOK_AREA) return 0;
    int straight = 0;
    int arcs = 0;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CIEObject* object = GetObject(i);
        if (!object || object->GetLayer() != layer || object->GetType() != kind || object->GetState() == 0) continue;
        const auto* line = static_cast<const CIEPolyLine*>(object);
        const int n = line->GetPointCount();
        int own = 0;
        for (int p = 0; p < n; ++p) {
            const CIEStation* position = line->GetPointPosition(p);
            if (!position) continue;
            if (position->GetBulge() == 0) ++own;
            else ++arcs;
        }
        if (n >= 1) straight += own;
        // The last point of an open line starts no segment.
        if (!line->IsClosed() && n >= 2) {
            const CIEStation* last = line->GetPointPosition(n - 1);
            if (last && last->GetBulge() != 0) --arcs;
            else if (last) --straight;
        }
    }
    if (arcSegments) *arcSegments += arcs;
    return straight;
}
