// Grade surfaces: zones of widths and vertical values along an alignment become road
// templates and the alignment's cross sections, one left and one right section wherever
// the shape of the road changes.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "LandXMLImporter.h"
#include "baseutil/zul_numbers.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IERoad.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr double kTiny = 1e-12;
constexpr double kSame = 1e-9;

enum EVerticalType { VT_SLOPE = 0, VT_VALUE = 1, VT_NONE = 2 };
enum EEdge { EDGE_START = 0, EDGE_END = 1, EDGE_BOTH = 2, EDGE_FILLED = 3 };
enum EMergeKind { MERGE_WIDTH = 0, MERGE_VERTICAL = 1, MERGE_CUT_FILL = 2 };

struct TZoneRecord {
    double station = 0.0;
    bool widthKnown = false;
    bool verticalKnown = false;
    double width = 0.0;
    double verticalOffset = 0.0;
    double verticalValue = 0.0;
    int verticalType = VT_NONE;
    int edge = EDGE_START;
    double cut = 0.0;
    double fill = 0.0;
};

struct TZone {
    CZulString name;
    std::map<double, TZoneRecord> records;
};

struct TZones {
    int side = 2; // 0 left, 1 right, 2 both
    std::vector<TZone> zones;
};

struct TPointRecord {
    double offset = 0.0;
    double vertical = 0.0;
    CZulString name;
    double cut = 0.0;
    double fill = 0.0;
};

struct TDescriptor {
    std::vector<TPointRecord> points;
    CZulString name;
    double station = 0.0;
    CIERoadTemplate* roadTemplate = nullptr;
};
using DescriptorPtr = std::shared_ptr<TDescriptor>;

bool Same(double a, double b) { return std::fabs(a - b) < kSame; }

void MergeZoneRecord(TZone& zone, TZoneRecord record, int kind, std::set<double>& stations) {
    record.station = zul_util::Round(record.station, 3);
    const auto found = zone.records.find(record.station);
    if (found == zone.records.end()) {
        zone.records.emplace(record.station, record);
        stations.insert(record.station);
        return;
    }
    TZoneRecord& existing = found->second;
    if (kind == MERGE_WIDTH && record.widthKnown) {
        existing.width = record.width;
        existing.widthKnown = true;
    } else if (kind == MERGE_VERTICAL && record.verticalKnown) {
        // A slope overrides a value; a value overrides only what is no slope.
        if (!existing.verticalKnown || record.verticalType == VT_SLOPE ||
            (record.verticalType == VT_VALUE && existing.verticalType != VT_SLOPE)) {
            existing.verticalValue = record.verticalValue;
            existing.verticalType = record.verticalType;
            existing.verticalKnown = true;
        }
    } else if (kind == MERGE_CUT_FILL) {
        if (record.cut != 0.0) existing.cut = record.cut;
        if (record.fill != 0.0) existing.fill = record.fill;
    }
    if ((existing.edge == EDGE_START && record.edge == EDGE_END) ||
        (existing.edge == EDGE_END && record.edge == EDGE_START))
        existing.edge = EDGE_BOTH;
}

void FillZoneStations(TZones& entry, double station) {
    for (TZone& zone : entry.zones) {
        if (zone.records.empty() || zone.records.count(station)) continue;
        TZoneRecord filled;
        filled.station = station;
        filled.edge = EDGE_FILLED;
        zone.records.emplace(station, filled);
    }
}

double Between(double a, double b, double s0, double s1, double s) {
    return s1 - s0 == 0.0 ? a : a + (s - s0) / (s1 - s0) * (b - a);
}

double SlopeOffset(double slope, double width) { return slope * width * 0.01; }

void CompleteZone(TZone& zone) {
    std::vector<TZoneRecord*> records;
    for (auto& entry : zone.records) records.push_back(&entry.second);
    const size_t n = records.size();
    if (n == 0) return;
    // Widths between known widths are interpolated; after the last one it holds.
    for (size_t i = 0; i < n; ++i) {
        if (records[i]->widthKnown) continue;
        size_t prev = i;
        while (prev > 0 && !records[prev - 1]->widthKnown) --prev;
        if (prev == 0) continue;
        const TZoneRecord& before = *records[prev - 1];
        size_t next = i + 1;
        while (next < n && !records[next]->widthKnown) ++next;
        records[i]->width = next < n ? Between(before.width, records[next]->width, before.station,
                                               records[next]->station, records[i]->station)
                                     : before.width;
        records[i]->widthKnown = true;
    }
    for (TZoneRecord* record : records) {
        if (!record->widthKnown || !record->verticalKnown) continue;
        record->verticalOffset = record->verticalType == VT_SLOPE ? SlopeOffset(record->verticalValue, record->width)
                                                                  : record->verticalValue;
    }
    // Missing verticals come from the neighbours fixed for the whole run.
    for (size_t i = 0; i < n;) {
        if (records[i]->verticalKnown) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && !records[end]->verticalKnown) ++end;
        const TZoneRecord* prev = i > 0 ? records[i - 1] : nullptr;
        const TZoneRecord* next = end < n ? records[end] : nullptr;
        const double s0 = prev ? prev->station : records[0]->station;
        const bool slopes = prev && next && prev->verticalType == VT_SLOPE && next->verticalType == VT_SLOPE;
        for (size_t k = i; k < end; ++k) {
            TZoneRecord& record = *records[k];
            if (!record.widthKnown) continue;
            if (slopes) {
                record.verticalValue =
                    Between(prev->verticalValue, next->verticalValue, s0, next->station, record.station);
                record.verticalType = VT_SLOPE;
                record.verticalOffset = SlopeOffset(record.verticalValue, record.width);
            } else {
                const double a = prev ? prev->verticalOffset : 0.0;
                record.verticalOffset = next ? Between(a, next->verticalOffset, s0, next->station, record.station) : a;
                record.verticalValue = record.verticalOffset;
                record.verticalType = VT_VALUE;
            }
            record.verticalKnown = true;
        }
        i = end;
    }
    double cut = 0.0;
    double fill = 0.0;
    for (TZoneRecord* record : records) {
        if (record->cut == 0.0) record->cut = cut;
        else cut = record->cut;
        if (record->fill == 0.0) record->fill = fill;
        else fill = record->fill;
    }
}

// The outermost point without a slope of its own takes the nearest inner one's.
void NormalizeStationPoints(std::vector<TPointRecord>& points) {
    std::sort(points.begin(), points.end(), [](const TPointRecord& a, const TPointRecord& b) {
        if (a.offset != b.offset) return a.offset < b.offset;
        if (a.vertical != b.vertical) return a.vertical < b.vertical;
        return a.name < b.name;
    });
    std::vector<TPointRecord> merged;
    for (const TPointRecord& point : points) {
        if (!merged.empty() && Same(merged.back().offset, point.offset) && Same(merged.back().vertical, point.vertical)) {
            TPointRecord& into = merged.back();
            if (std::fabs(point.cut) > std::fabs(into.cut)) into.cut = point.cut;
            if (std::fabs(point.fill) > std::fabs(into.fill)) into.fill = point.fill;
            if (!point.name.IsEmpty()) {
                if (!into.name.IsEmpty()) into.name += L"_";
                into.name += point.name;
            }
            continue;
        }
        merged.push_back(point);
    }
    points = std::move(merged);
    if (points.size() < 2) return;
    TPointRecord& outer = points.back();
    for (size_t i = points.size() - 1; i-- > 0 && outer.cut == 0.0;) outer.cut = points[i].cut;
    for (size_t i = points.size() - 1; i-- > 0 && outer.fill == 0.0;) outer.fill = points[i].fill;
}

bool SameContent(const TDescriptor& a, const TDescriptor& b) {
    if (a.points.size() != b.points.size()) return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const TPointRecord& p = a.points[i];
        const TPointRecord& q = b.points[i];
        if (!Same(p.offset, q.offset) || !Same(p.vertical, q.vertical) || p.name != q.name) return false;
    }
    return a.points.empty() || (Same(a.points.back().cut, b.points.back().cut) &&
                                Same(a.points.back().fill, b.points.back().fill));
}

// Keeps a section at the first station of each run of equal templates and, before a
// different template, at the last station of a run of two or more.
void ShareTemplates(std::vector<DescriptorPtr>& places, std::vector<DescriptorPtr>& distinct) {
    DescriptorPtr run;
    int runLength = 0;
    size_t runLast = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        DescriptorPtr descriptor = std::move(places[i]);
        places[i].reset();
        if (!descriptor || descriptor->points.empty()) continue;
        if (run && SameContent(*descriptor, *run)) {
            ++runLength;
            runLast = i;
            if (descriptor->station > run->station) {
                run->station = descriptor->station;
                run->name = descriptor->name;
            }
            continue;
        }
        if (run && runLength >= 2) places[runLast] = run;
        DescriptorPtr used;
        for (const DescriptorPtr& known : distinct) {
            if (SameContent(*known, *descriptor)) {
                used = known;
                break;
            }
        }
        if (used) {
            if (descriptor->station > used->station) {
                used->station = descriptor->station;
                used->name = descriptor->name;
            }
        } else {
            used = descriptor;
            distinct.push_back(used);
        }
        places[i] = used;
        run = used;
        runLength = 1;
        runLast = i;
    }
}

CZulString StationName(const CZulString& alignment, double station) {
    CZulString text;
    IEUtils::DoubleToString(text, station, 3);
    CZulString name(alignment);
    name += L"_";
    name += text;
    return name;
}

void BuildGradeCrossSections(const CZulString& alignmentName, CIECrossSectionSet& set, TZones& entry,
                             const std::set<double>& stations, CIERoadTemplates& templates, int linearUnit) {
    for (TZone& zone : entry.zones) CompleteZone(zone);
    const std::vector<double> order(stations.begin(), stations.end());
    std::vector<DescriptorPtr> places[2];
    for (double station : order) {
        for (int side = 0; side < 2; ++side) {
            auto descriptor = std::make_shared<TDescriptor>();
            descriptor->name = StationName(alignmentName, station);
            descriptor->name += side == 0 ? L"_L" : L"_R";
            descriptor->station = station;
            places[side].push_back(descriptor);
        }
    }
    for (size_t k = 0; k < order.size(); ++k) {
        for (const TZone& zone : entry.zones) {
            const auto found = zone.records.find(order[k]);
            if (found == zone.records.end()) continue;
            const TZoneRecord& record = found->second;
            if (!record.widthKnown || !record.verticalKnown) continue;
            if (std::fabs(record.width) < kTiny && std::fabs(record.verticalOffset) < kTiny) continue;
            TPointRecord point;
            point.offset = std::fabs(record.width) < kTiny ? 0.0 : std::fabs(record.width);
            point.vertical = record.verticalOffset;
            point.name = zone.name;
            point.cut = record.cut;
            point.fill = record.fill;
            bool left = true;
            bool right = true;
            if (point.offset != 0.0 && entry.side != 2) {
                const bool positive = record.width > 0.0;
                left = entry.side == 0 ? positive : !positive;
                right = !left;
            }
            if (left) places[0][k]->points.push_back(point);
            if (right) places[1][k]->points.push_back(point);
        }
    }
    for (auto& side : places)
        for (DescriptorPtr& descriptor : side) NormalizeStationPoints(descriptor->points);
    std::vector<DescriptorPtr> distinct;
    ShareTemplates(places[0], distinct);
    ShareTemplates(places[1], distinct);
    for (const DescriptorPtr& descriptor : distinct) {
        const CZulString base =
            descriptor->name.IsEmpty() ? StationName(alignmentName, descriptor->station) : descriptor->name;
        CZulString name = base;
        for (int n = 1; templates.FindTemplate(name); ++n) {
            name = base;
            name += L"_";
            name += std::to_wstring(n).c_str();
        }
        auto made = std::make_unique<CIERoadTemplate>();
        made->SetName(name);
        made->SetValue(0, descriptor->points.back().cut);
        made->SetValue(1, descriptor->points.back().fill);
        for (const TPointRecord& record : descriptor->points) {
            auto point = std::make_unique<CIETemplatePoint>();
            point->SetValue(0, record.offset);
            point->SetValue(1, record.vertical);
            point->SetName(record.name);
            made->AddPoint(point.release());
        }
        descriptor->roadTemplate = made.get();
        templates.AddTemplate(made.release());
    }
    for (size_t k = 0; k < order.size(); ++k) {
        for (unsigned char side = 0; side < 2; ++side) {
            const DescriptorPtr& descriptor = places[side][k];
            if (!descriptor || !descriptor->roadTemplate) continue;
            auto section = std::make_unique<CIECrossSection>(descriptor->roadTemplate);
            section->SetStation(IEUtils::ToMeters(order[k], linearUnit));
            section->SetSide(side);
            set.AddSection(section.release());
        }
    }
}

} // namespace

bool LandXMLImporter::ReadGradeSurface(const Item& start, CIEDataset& dataset) {
    CIEAlignment* alignment = dataset.FindAlignment(Attr(start.attributes, L"alignmentRef"));
    if (!alignment || alignment->GetPart(IEAP_CROSS_SECTIONS)) {
        SkipElement(start);
        return true;
    }
    const double defaultEnd = IEUtils::FromMeters(alignment->GetStartStation(), m_linearUnit) +
                              IEUtils::FromMeters(alignment->GetLength(), m_linearUnit);
    auto set = std::make_unique<CIECrossSectionSet>();
    const CZulString name = Attr(start.attributes, L"name");
    set->SetName(name.IsEmpty() ? alignment->GetName() : name);
    CIECrossSectionSet* sections = set.get();
    if (!m_data->GetAlignmentPartsDictionary()->Add(set.release())) return true;
    alignment->SetPart(sections);
    m_gradeStations.clear();

    // Numbers as written; widths and vertical values are lengths of the file's unit.
    auto number = [this](const CZulString& attributes, const wchar_t* key, bool& given) {
        const CZulString text = Attr(attributes, key);
        given = !text.IsEmpty();
        return IEUtils::StringToMeters(kIEDistanceMeters, text);
    };
    auto vertical = [this](double value, int type) {
        return type == VT_VALUE ? IEUtils::ToMeters(value, m_linearUnit) : value;
    };
    auto typeOf = [this](const CZulString& attributes, const wchar_t* key, int fallback) {
        const CZulString text = Attr(attributes, key);
        if (text.IsEmpty()) return fallback;
        return text == L"slope" ? static_cast<int>(VT_SLOPE) : static_cast<int>(VT_VALUE);
    };

    std::vector<TZones> entries;
    if (!IsSelfClosing(start.attributes)) {
        Item item;
        bool given = false;
        while (Next(item) && !IsEnd(item, L"/GradeSurface")) {
            if (!item.text.IsEmpty()) continue;
            if (item.name == L"Zones") {
                TZones entry;
                const CZulString side = Attr(item.attributes, L"side");
                entry.side = side == L"left" ? 0 : side == L"right" ? 1 : 2;
                entries.push_back(std::move(entry));
                continue;
            }
            if (item.name != L"Zone" || entries.empty()) continue;
            TZone zone;
            zone.name = Attr(item.attributes, L"name");
            const CZulString& a = item.attributes;
            const double staStart = number(a, L"staStart", given);
            double staEnd = number(a, L"staEnd", given);
            if (!given) staEnd = defaultEnd;
            TZoneRecord record;
            record.station = staStart;
            record.width = Length(Attr(a, L"startWidth"));
            record.widthKnown = true;
            MergeZoneRecord(zone, record, MERGE_WIDTH, m_gradeStations);
            const int startType = typeOf(a, L"startVertType", VT_VALUE);
            record = TZoneRecord();
            record.station = staStart;
            record.verticalType = startType;
            record.verticalValue = vertical(number(a, L"startVertValue", given), startType);
            record.verticalKnown = true;
            MergeZoneRecord(zone, record, MERGE_VERTICAL, m_gradeStations);
            record = TZoneRecord();
            record.station = staEnd;
            record.edge = EDGE_END;
            record.width = Length(Attr(a, L"endWidth"));
            record.widthKnown = !Attr(a, L"endWidth").IsEmpty();
            MergeZoneRecord(zone, record, MERGE_WIDTH, m_gradeStations);
            record = TZoneRecord();
            record.station = staEnd;
            record.edge = EDGE_END;
            record.verticalType = typeOf(a, L"endVertType", startType);
            record.verticalValue = vertical(number(a, L"endVertValue", given), record.verticalType);
            record.verticalKnown = given;
            MergeZoneRecord(zone, record, MERGE_VERTICAL, m_gradeStations);
            if (!IsSelfClosing(a)) {
                Item child;
                while (Next(child) && !IsEnd(child, L"/Zone")) {
                    if (!child.text.IsEmpty()) continue;
                    const CZulString& c = child.attributes;
                    const double from = number(c, L"staStart", given);
                    const double to = number(c, L"staEnd", given);
                    if (!(to > from)) continue;
                    if (child.name == L"ZoneWidth") {
                        TZoneRecord w;
                        w.widthKnown = true;
                        w.station = from;
                        w.width = Length(Attr(c, L"startWidth"));
                        MergeZoneRecord(zone, w, MERGE_WIDTH, m_gradeStations);
                        const CZulString endWidth = Attr(c, L"endWidth");
                        if (!endWidth.IsEmpty()) w.width = Length(endWidth);
                        w.station = to;
                        w.edge = EDGE_END;
                        MergeZoneRecord(zone, w, MERGE_WIDTH, m_gradeStations);
                    } else if (child.name == L"ZoneSlope") {
                        TZoneRecord v;
                        v.station = to;
                        v.edge = EDGE_END;
                        v.verticalType = typeOf(c, L"endVertType", VT_VALUE);
                        v.verticalValue = vertical(number(c, L"endVertValue", given), v.verticalType);
                        v.verticalKnown = true;
                        const double endValue = v.verticalValue;
                        const int endType = v.verticalType;
                        MergeZoneRecord(zone, v, MERGE_VERTICAL, m_gradeStations);
                        v = TZoneRecord();
                        v.station = from;
                        v.verticalType = typeOf(c, L"startVertType", endType);
                        const double startValue = number(c, L"startVertValue", given);
                        v.verticalValue = given ? vertical(startValue, v.verticalType) : endValue;
                        v.verticalKnown = given;
                        MergeZoneRecord(zone, v, MERGE_VERTICAL, m_gradeStations);
                    } else if (child.name == L"ZoneCutFill") {
                        TZoneRecord f;
                        f.cut = number(c, L"cutSlope", given);
                        f.fill = number(c, L"fillSlope", given);
                        f.station = from;
                        MergeZoneRecord(zone, f, MERGE_CUT_FILL, m_gradeStations);
                        f.station = to;
                        f.edge = EDGE_END;
                        MergeZoneRecord(zone, f, MERGE_CUT_FILL, m_gradeStations);
                    }
                }
            }
            entries.back().zones.push_back(std::move(zone));
        }
    }
    CIERoadTemplates* templates = m_data->GetRoadTemplates();
    if (!templates) {
        templates = new CIERoadTemplates(true, true);
        m_data->SetRoadTemplates(templates);
        m_gradeTemplates = true;
    }
    for (TZones& entry : entries) {
        for (double station : m_gradeStations) FillZoneStations(entry, station);
        BuildGradeCrossSections(alignment->GetName(), *sections, entry, m_gradeStations, *templates, m_linearUnit);
    }
    return true;
}
