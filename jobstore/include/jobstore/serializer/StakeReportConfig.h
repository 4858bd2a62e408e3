// A stake report configuration: which items a stake report of one kind shows and in which
// order. Kept in the styles database as a style of type 5 to 9, one numbered field per
// member in the style's packed value.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/FieldCodecs.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/serializer/SerializerEngine.h"

// An optional value: a presence flag and the value.
struct MaybePair {
    bool present = false;
    double value = 0.0;

    void reset() {
        present = false;
        value = 0.0;
    }
    // Takes the source's value when it is present; otherwise only becomes absent.
    void assignIfPresent(const MaybePair& source) {
        if (source.present) value = source.value;
        present = source.present;
    }
    friend bool operator==(const MaybePair&, const MaybePair&) = default;
};
void resetMaybePair(MaybePair* pair);

// Report kinds (bits) and the style types that hold them. Style type 8 is slope (16) and
// 9 surface (8).
enum TStkReportType : int32_t {
    STK_REPORT_NONE = 0,
    STK_REPORT_POINT = 1,
    STK_REPORT_LINE_ARC = 2,
    STK_REPORT_ROAD = 4,
    STK_REPORT_SURFACE = 8,
    STK_REPORT_SLOPE = 16,
};
int StkRepStyleTypeToReportType(int styleType);  // 0 for any other type
int ReportTypeToStkRepStyleType(int reportKind); // 14 for any other kind
// "Point", "Line/Arc", "Road", "Surface", "Slope", translated; empty for any other kind.
zul_text::CZulString& StakeReportTypeCaption(zul_text::CZulString& out, int reportKind);
// The item catalogue: ids 1 to 68, the kinds that may show each (by edition) and the
// caption in station wording.
int StkRepItemKindMask(int itemId);
zul_text::CZulString StkRepItemCaption(int itemId);
// A new item of the catalogue: caption, kind mask, shown, the given position.
zul_serializer::StakeReportItem MakeStakeReportItem(int itemId, int position);

class StakeReportConfig {
public:
    zul_text::CZulString name;
    int32_t reportKind = STK_REPORT_NONE;
    std::vector<zul_serializer::StakeReportItem> items;
    MaybePair optional1; // fields 3005, 3006
    MaybePair optional2; // fields 3001, 3002
    MaybePair optional3; // fields 3003, 3004

    StakeReportConfig() = default;
    // With the default items of the style type's kind; a type outside 5 to 9 leaves the
    // defaults (kind 0, no items).
    static StakeReportConfig ForStyleType(int styleType);
    static StakeReportConfig ForReportKind(int reportKind);

    // False and no change for a style type outside 5 to 9.
    bool setStyleKind(int styleType);
    // Items 1 to 68 that admit every bit of the kind, item 54 right after item 19,
    // positions 1 to N; the optional values become absent.
    void buildDefaultItems(int reportKind);
    bool hasOptionalValues() const { return optional1.present || optional2.present || optional3.present; }
    bool findItemById(int itemId, zul_serializer::StakeReportItem& out) const;
    bool getItemAt(int index, zul_serializer::StakeReportItem& out) const;

    friend bool operator==(const StakeReportConfig&, const StakeReportConfig&) = default;
};

// Generated from the field list.
const zul_serializer::RecordTable& StakeReportConfigTable();
void SetStakeReportConfigDefaults(StakeReportConfig& record);
bool SerializeToStore(const StakeReportConfig& record, IFieldsStore& store);
void DeserializeFromStore(StakeReportConfig& record, IFieldsStore& store);
void DeserializeFromStoreKeepingGood(StakeReportConfig& record, IFieldsStore& store, std::vector<int>& badIds);

// Reads the configuration stored under a style of `styleType`: false when a field is
// malformed or the stored kind is not the kind of that style type (the record is then
// left as it was).
bool ReadStakeReportConfig(int styleType, IFieldsStore& store, StakeReportConfig& record);
