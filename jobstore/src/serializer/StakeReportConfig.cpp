#include "jobstore/serializer/StakeReportConfig.h"

#include <algorithm>

#include "baseutil/zul_texts.h"
#include "corekit/zul_edition.h"

namespace {

constexpr int kFirstItem = 1;
constexpr int kLastItem = 68;
constexpr int kRetiredItem = 49;

const wchar_t* const kCaptions[kLastItem + 1] = {
    L"",
    L"Design Reference",
    L"Occ. Pt.",
    L"Inst. Ht.",
    L"BS",
    L"Design Pt.",
    L"Design Note",
    L"Design Code",
    L"Design N",
    L"Design E",
    L"Design Elev",
    L"HR",
    L"Stake Pt.",
    L"Stake Note",
    L"Stake Code",
    L"Stake N",
    L"Stake E",
    L"Stake Elev",
    L"dNorth",
    L"dEast",
    L"dElev",
    L"Cut",
    L"Fill",
    L"Time",
    L"Stake Stn.",
    L"Stake CL Off.",
    L"dOff.",
    L"Design Stn.",
    L"Design CL Off.",
    L"Stake Off.",
    L"Off. to CP",
    L"Cut/Fill CP to HP",
    L"Vert. Cut/Fill to Slope",
    L"Vert. SD to HP",
    L"Vert. SD to CP",
    L"Perp. Cut/Fill to Slope",
    L"Perp. SD to HP",
    L"Perp. SD to CP",
    L"Horz. Dist. CP to HP",
    L"Stake Slope",
    L"Design Slope",
    L"Design Off.",
    L"Cut to Slope",
    L"Fill to Slope",
    L"Cut to CL",
    L"Fill to CL",
    L"CL Elv",
    L"Ant. Ht.",
    L"Ant. Ht. Type",
    L"",
    L"Along Ln.",
    L"Design Alng Ln.",
    L"Depth",
    L"Cur Design Elev",
    L"dHz",
    L"Projected Distance",
    L"Design Vert Off.",
    L"In Tolerance",
    L"Skew Station",
    L"Even Grade Cut/Fill",
    L"Measure Up",
    L"Ant. Adapter Ht.",
    L"Ref. CL Sta.",
    L"Ref. CL Off.",
    L"To End Pt.",
    L"Sta. Eq. Name",
    L"Sta. Eq. Back",
    L"Sta. Eq. Ahead",
    L"Sta. Eq. Dist.",
};

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

int BaseMask(int id) {
    if (InRange(id, 1, 17) || InRange(id, 20, 23) || id == 47 || id == 48 || id == 52 || id == 57 || id == 62 ||
        id == 63 || id == 59 || id == 60 || id == 61)
        return 31;
    if (id == 24 || id == 56) return 30;
    if (id == 25 || InRange(id, 65, 68)) return 28;
    if (id == 18 || id == 19 || id == 54) return 23;
    if (id == 26 || id == 27 || id == 29 || id == 41) return 22;
    if (id == 28) return 20;
    if (InRange(id, 30, 34) || InRange(id, 38, 40) || id == 42 || id == 43) return 18;
    if (InRange(id, 35, 37) || id == 53) return 16;
    if (InRange(id, 44, 46)) return 8;
    if (id == 55) return 7;
    if (id == 58) return 6;
    if (id == 50 || id == 51 || id == 64) return 2;
    return 0;
}

} // namespace

void resetMaybePair(MaybePair* pair) {
    if (pair) pair->reset();
}

int StkRepStyleTypeToReportType(int styleType) {
    switch (styleType) {
    case 5: return STK_REPORT_POINT;
    case 6: return STK_REPORT_LINE_ARC;
    case 7: return STK_REPORT_ROAD;
    case 8: return STK_REPORT_SLOPE;
    case 9: return STK_REPORT_SURFACE;
    default: return STK_REPORT_NONE;
    }
}

zul_text::CZulString& StakeReportTypeCaption(zul_text::CZulString& out, int reportKind) {
    const wchar_t* caption = nullptr;
    switch (reportKind) {
    case STK_REPORT_POINT: caption = L"Point"; break;
    case STK_REPORT_LINE_ARC: caption = L"Line/Arc"; break;
    case STK_REPORT_ROAD: caption = L"Road"; break;
    case STK_REPORT_SURFACE: caption = L"Surface"; break;
    case STK_REPORT_SLOPE: caption = L"Slope"; break;
    default: break;
    }
    if (caption) out = zul_text::Translate(caption);
    else out.Empty();
    return out;
}

int ReportTypeToStkRepStyleType(int reportKind) {
    switch (reportKind) {
    case STK_REPORT_POINT: return 5;
    case STK_REPORT_LINE_ARC: return 6;
    case STK_REPORT_ROAD: return 7;
    case STK_REPORT_SURFACE: return 9;
    case STK_REPORT_SLOPE: return 8;
    default: return 14;
    }
}

int StkRepItemKindMask(int id) {
    if (!InRange(id, kFirstItem, kLastItem)) return 0;
    int mask = BaseMask(id);
    const int edition = GetProductEdition();
    if (edition == 2 && (id == 59 || id == 60)) mask = 0;
    if (edition == 6 && (id == 55 || id == 61)) mask = 0;
    if (edition == 8 && mask != 0) {
        const bool keeps = InRange(id, 2, 4) || InRange(id, 8, 13) || InRange(id, 15, 23) || id == 57;
        if (id == 5 || id == 6) mask &= ~STK_REPORT_LINE_ARC;
        else if (!keeps) mask &= ~(STK_REPORT_POINT | STK_REPORT_LINE_ARC);
    }
    return mask;
}

zul_text::CZulString StkRepItemCaption(int id) {
    if (!InRange(id, kFirstItem, kLastItem) || id == kRetiredItem) return zul_text::CZulString();
    return zul_text::Translate(kCaptions[id]);
}

zul_serializer::StakeReportItem MakeStakeReportItem(int itemId, int position) {
    zul_serializer::StakeReportItem item;
    item.itemId = itemId;
    item.caption = StkRepItemCaption(itemId);
    if (item.caption.GetLength() > 53) item.caption.Truncate(53);
    item.value = StkRepItemKindMask(itemId);
    item.shown = 1;
    item.position = position;
    return item;
}

StakeReportConfig StakeReportConfig::ForStyleType(int styleType) {
    StakeReportConfig config;
    config.setStyleKind(styleType);
    return config;
}

StakeReportConfig StakeReportConfig::ForReportKind(int reportKind) {
    return ForStyleType(ReportTypeToStkRepStyleType(reportKind));
}

bool StakeReportConfig::setStyleKind(int styleType) {
    const int kind = StkRepStyleTypeToReportType(styleType);
    if (kind == STK_REPORT_NONE) return false;
    reportKind = kind;
    buildDefaultItems(kind);
    return true;
}

void StakeReportConfig::buildDefaultItems(int kind) {
    std::vector<zul_serializer::StakeReportItem> list;
    for (int id = kFirstItem; id <= kLastItem; ++id) {
        zul_serializer::StakeReportItem item = MakeStakeReportItem(id, 0);
        if (item.value != 0 && (item.value & kind) == kind) list.push_back(item);
    }
    auto byId = [&list](int id) {
        return std::find_if(list.begin(), list.end(), [id](const auto& i) { return i.itemId == id; });
    };
    if (byId(19) != list.end() && byId(54) != list.end()) {
        const zul_serializer::StakeReportItem moved = *byId(54);
        list.erase(byId(54));
        list.insert(byId(19) + 1, moved);
    }
    for (size_t i = 0; i < list.size(); ++i) list[i].position = static_cast<int32_t>(i + 1);
    items = std::move(list);
    optional1.reset();
    optional2.reset();
    optional3.reset();
}

bool StakeReportConfig::findItemById(int itemId, zul_serializer::StakeReportItem& out) const {
    for (const auto& item : items) {
        if (item.itemId == itemId) {
            out = item;
            return true;
        }
    }
    return false;
}

bool StakeReportConfig::getItemAt(int index, zul_serializer::StakeReportItem& out) const {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return false;
    out = items[static_cast<size_t>(index)];
    return true;
}

bool ReadStakeReportConfig(int styleType, IFieldsStore& store, StakeReportConfig& record) {
    const int kind = StkRepStyleTypeToReportType(styleType);
    if (kind == STK_REPORT_NONE) return false;
    StakeReportConfig read;
    try {
        DeserializeFromStore(read, store);
    } catch (const IFieldsStore::baddata_exception&) {
        return false;
    }
    if (read.reportKind != kind) return false;
    record = std::move(read);
    return true;
}
