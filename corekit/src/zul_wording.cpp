#include "corekit/zul_wording.h"

#include <cwchar>
#include <cwctype>
#include <memory>

#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"

using zul_text::CZulString;

namespace {

bool IsEdition(int edition) { return GetProductEdition() == edition; }

// ---- word functions -------------------------------------------------------------

} // namespace

CZulString GetCodeTerm(int, bool plural) {
    // The layer wording is never in force in this system.
    if (IsEdition(6)) return plural ? L"Features" : L"Feature";
    return plural ? L"Codes" : L"Code";
}
CZulString GetByCodeOrLayerCaption() { return L"By Code"; }
CZulString GetByCodeStringCaption() { return L"By Code String"; }
CZulString GetLayerTerm(bool plural) { return plural ? L"Layers" : L"Layer"; }
CZulString GetLayerCaption() { return L"Layer"; }
CZulString GetStoreDesignPointCaption() { return zul_text::Translate(L"Store Design Pt / Layer"); }
bool IsNavigateWording() { return IsEdition(6); }
CZulString GetStakeSuffix() { return IsNavigateWording() ? L"_nav" : L"_stk"; }
CZulString GetStakeTerm(bool shortForm, int) {
    if (IsNavigateWording()) return shortForm ? L"Nav" : L"Navigate";
    return L"Stake";
}
CZulString GetGradeStakeTerm(bool shortForm, int) {
    if (IsNavigateWording()) return shortForm ? L"Nav" : L"Navigate";
    return L"Grade Stake";
}
CZulString GetSurveyTerm(bool shortForm, int) {
    if (IsNavigateWording()) return shortForm ? L"Col" : L"Collect";
    return shortForm ? L"Srv" : L"Survey";
}
CZulString GetCalculateTerm(int) { return IsNavigateWording() ? L"Calc" : L"Calculate"; }
CZulString GetTopoTerm() { return IsNavigateWording() ? L"Collect" : L"Topo"; }
CZulString GetAutoTopoTerm(bool alternative) {
    if (IsNavigateWording()) return L"Auto Collect";
    return alternative ? L"Normal" : L"Auto Topo";
}

namespace {

// ---- the tables -------------------------------------------------------------------
// Most values are their key with some words swapped; the swap is done once, when the
// table is filled.

struct Swap {
    const wchar_t* from;
    const wchar_t* to;
    bool wholeWord = true;
};

bool IsWordChar(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

std::wstring ApplySwap(const std::wstring& text, const Swap& s) {
    const std::wstring from = s.from;
    std::wstring out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t hit = text.find(from, pos);
        if (hit == std::wstring::npos) break;
        const size_t end = hit + from.size();
        const bool bounded = !s.wholeWord || ((hit == 0 || !IsWordChar(text[hit - 1])) &&
                                              (end == text.size() || !IsWordChar(text[end])));
        if (bounded) {
            out.append(text, pos, hit - pos);
            out += s.to;
            pos = end;
        } else {
            out.append(text, pos, hit + 1 - pos);
            pos = hit + 1;
        }
    }
    out.append(text, pos, std::wstring::npos);
    return out;
}

template <size_t N>
CZulString Reworded(const wchar_t* key, const Swap (&swaps)[N]) {
    std::wstring text = key;
    for (const Swap& s : swaps) text = ApplySwap(text, s);
    return CZulString(text.c_str());
}

struct Row {
    const wchar_t* key;
    const wchar_t* value;
};

const Swap kPolylineSwaps[] = {{L"Linework", L"Polyline"}, {L"linework", L"polyline"}, {L"lineworks", L"polylines"}};

const wchar_t* const kPolylineKeys[] = {
    L"Linework",
    L"Linework name is empty!",
    L"Linework does not exist!",
    L"linework",
    L"Linework Offset",
    L"Select Linework",
    L"Edit Linework",
    L"Entered linework name does not exist.",
    L"Inverse Point to Linework",
    L"The selected linework lacks either a horizontal or vertical section. At least one or more horizontal and "
    L"vertical elements are necessary to create an offset linework.",
    L"The selected linework has a horizontal length of 0 or less. The length must be above 0.",
    L"Navigate Linework",
    L"Stake Linework",
    L"Offset Linework",
    L"Offset Points From Linework",
    L"You must select a linework to proceed!",
    L"The selected code string lacks either a horizontal or vertical section. At least one or more horizontal and "
    L"vertical elements are necessary for staking lineworks.",
    L"Please select a string for linework",
    L"Create Offset Linework",
    L"Inverse Linework",
    L"Create Corner Offset",
};
const Row kPolylineRows[] = {
    {L"Inverse Linework", L"Polyline Report"},
    {L"Create Corner Offset", L"Create Polyline Corner Offset"},
};

const Row kSiteRows[] = {
    {L"Inverse", L"Calc Pt to Pt"},
    {L"Stake Surface", L"Surface Check"},
};

const Row kAgricultureRows[] = {
    {L"Project with this name already exists.", L"Farm with this name already exists."},
    {L"Connected to Project.", L"Connected to Farm."},
    {L"Connecting to Project...", L"Connecting to Farm..."},
    {L"Connect to project", L"Connect to Farm"},
    {L"Project", L"Farm"},
    {L"Create Project", L"Create Farm"},
    {L"Project list failed.", L"Farm list failed."},
    {L"Accepting Projects...", L"Accepting Farms list..."},
};

const Swap kLayoutSwaps[] = {
    {L"Linework", L"Polyline"},
    {L"linework", L"polyline"},
    {L"lineworks", L"polylines"},
    {L"Stakeout", L"Layout"},
    {L"Stake", L"Layout"},
    {L"Curve", L"Arc"},
    {L"Map", L"Plan"},
    {L"map", L"plan"},
    {L"Azimuth", L"Direction"},
    {L"Az", L"Dir"},
    {L"Brg", L"Dir"},
    {L"Known Elev", L"Reference Elev", false},
};

const wchar_t* const kLayoutKeys[] = {
    L"Chainage",
    L"Curve(s)",
    L"Inverse Point to Curve",
    L"Curve Point",
    L"Curve",
    L"Curve point name is empty.",
    L"Curve point does not exist.",
    L"Curve angle",
    L"Curve Angle",
    L"Curve Ang",
    L"Curve angle In",
    L"Curve angle Out",
    L"Curve Solution",
    L"Three Pt Curve",
    L"Navigate Curve",
    L"Curve Pt",
    L"Topo",
    L"Sideshot-Direct",
    L"Sideshot-Direct/Reverse",
    L"SS-Direct",
    L"SS-Dir/Rev",
    L"Stake",
    L"Staked",
    L"Stakeout",
    L"Stake Report",
    L"Stakeout Reports",
    L"Stake Reports List",
    L"Stakeout Report Types",
    L"Stake Reports Config List",
    L"Stake 3 Pt Curve",
    L"Stake Slope",
    L"Slope Stakeout",
    L"Stake Real-Time Road",
    L"Stake Real-Time Rd",
    L"Stake Road",
    L"Stake Surface",
    L"Stake Grid",
    L"Stake Line",
    L"Stk Line",
    L"Stake Curve",
    L"Stake Spiral",
    L"Stake Point (PTL)",
    L"Stake Point",
    L"Stake Pt in Dir",
    L"Stake Point List",
    L"Stake Intersection",
    L"Stake Points",
    L"Stake point stored successfully!",
    L"Stake point name is empty!",
    L"Stake Line and Offset",
    L"Stakeout Values",
    L"Stakeout Vertices",
    L"Stakeout Linework",
    L"Stakeout Point List",
    L"Stakeout Information",
    L"Stake Curb/Ditch",
    L"Stake Alignment",
    L"Stake Point in Direction",
    L"Stake Cross Section",
    L"Stake Elevation",
    L"Stake Offset Pt",
    L"Stake Standard",
    L"Grade Stake",
    L"Resection ",
    L"Resection",
    L"Backsight",
    L"Inverse",
    L"Map",
    L"Map Properties",
    L"From Map",
    L"Current Position in Main Map",
    L"Coordinates in World File could not be transformed to current map",
    L"Geod. Azimuth Origin",
    L"Azimuth",
    L"Azimuth && Length",
    L"New Bearing",
    L"New Azimuth",
    L"Brg,Dist,Ht",
    L"Az,Dist,Ht",
    L"Brg",
    L"Az",
    L"Point/Azimuth",
    L"Two-Point Inverse",
    L"Skew Station",
    L"Skew Chainage",
    L"Skew Sta",
    L"Skew Chn",
    L"Skew Design Station",
    L"Skew Design Chainage",
    L"Known Elevation",
    L"Known Elev (Direct/Reverse)",
    L"Known Elev",
    L"Known Elev (Dir/Rev)",
    L"Remote BM",
    L"Map View",
    L"Az to Pt name is empty.",
    L"Brg to Pt",
    L"Az to Pt",
    L"Set to Brg",
    L"Set to Az",
    L"Stake Pt.",
    L"Stake Note",
    L"Stake Code",
    L"Stake N",
    L"Stake E",
    L"Stake Elev",
    L"Stake Chainage.",
    L"Stake Stn.",
    L"Stake CL Off.",
    L"Stake Off.",
    L"Cannot convert to Plane coordinates! Please select a Projection or Localization.",
};
const Row kLayoutRows[] = {
    {L"Chainage", L"Along"},
    {L"Topo", L"As-built"},
    {L"Sideshot-Direct", L"As-built"},
    {L"Sideshot-Direct/Reverse", L"As-built Direct/Reverse"},
    {L"SS-Direct", L"As-built"},
    {L"SS-Dir/Rev", L"As-built Dir/Rev"},
    {L"Staked", L"Set"},
    {L"Stake Report", L"Deviation Report"},
    {L"Stakeout Reports", L"Deviation Reports"},
    {L"Stake Reports List", L"Deviation Reports List"},
    {L"Stakeout Report Types", L"Deviation Report Types"},
    {L"Stake Reports Config List", L"Deviation Reports Config List"},
    {L"Stk Line", L"Layout Line"},
    {L"Resection ", L"Reference Points"},
    {L"Resection", L"Ref. Points"},
    {L"Backsight", L"Occupy Point"},
    {L"Inverse", L"Length"},
    {L"Geod. Azimuth Origin", L"Direction Origin"},
    {L"New Bearing", L"New Direction"},
    {L"Two-Point Inverse", L"Length"},
    {L"Skew Station", L"Skew"},
    {L"Skew Chainage", L"Skew"},
    {L"Skew Sta", L"Skew"},
    {L"Skew Chn", L"Skew"},
    {L"Skew Design Station", L"Skew"},
    {L"Skew Design Chainage", L"Skew"},
    {L"Remote BM", L"Reference Elev."},
    {L"Cannot convert to Plane coordinates! Please select a Projection or Localization.",
     L"Cannot convert coordinates! Please perform Localization."},
};

const Swap kGisSwaps[] = {
    {L"Stakeout", L"Navigate"},   {L"Staked", L"Navigated"}, {L"Stake", L"Navigate"},  {L"Linework", L"Line"},
    {L"linework", L"line"},       {L"lineworks", L"lines"},  {L"Design", L"Original"}, {L"Dsgn", L"Orig"},
    {L"Code", L"Feature", false}, {L"codes", L"features"},   {L"code", L"feature"},    {L"Chainages", L"Lengths"},
    {L"Chainage", L"Length"},     {L"chainage", L"length"},  {L"Chn", L"Len"},         {L"Curve", L"Arc"},
    {L"Topo", L"Collect"},
};

// Besides the polyline keys.
const wchar_t* const kGisKeys[] = {
    L"Inverse",
    L"Two-Point Inverse",
    L"Stakeout Linework",
    L"Stake",
    L"Staked",
    L"Stake Report",
    L"Stakeout Reports",
    L"Stake Reports List",
    L"Stakeout Report Types",
    L"Stake Reports Config List",
    L"Stake 3 Pt Curve",
    L"Stake Slope",
    L"Stake Real-Time Road",
    L"Stake Real-Time Rd",
    L"Stake Road",
    L"Stake Surface",
    L"Stake Grid",
    L"Stake Line",
    L"Stk Line",
    L"Stake Curve",
    L"Stake Spiral",
    L"Stake Point (PTL)",
    L"Stake Point",
    L"Stake Pt in Dir",
    L"Stake Point List",
    L"Stake Intersection",
    L"Stake Points",
    L"Stake point stored successfully!",
    L"Stake point name is empty!",
    L"Stake Line and Offset",
    L"Stakeout",
    L"Stakeout Values",
    L"Stakeout Vertices",
    L"Stakeout Point List",
    L"Stakeout Information",
    L"Stake Curb/Ditch",
    L"Stake Alignment",
    L"Stake Point in Direction",
    L"Stake Cross Section",
    L"Stake Elevation",
    L"Stake Offset Pt",
    L"Stake Standard",
    L"Grade Stake",
    L"Slope Stakeout",
    L"Store Staked Point As",
    L"Staked Point",
    L"Design Point",
    L"Design Pt Prefix",
    L"Design Pt Suffix",
    L"Design Pt+Constant",
    L"Design",
    L"Design Reference",
    L"Design Pt.",
    L"Design Note",
    L"Design Code",
    L"Design N",
    L"Design E",
    L"Design Elev",
    L"Design Off.",
    L"Dsgn Off",
    L"Dsgn Vert Off",
    L"Cur Design Elev",
    L"Stake Pt.",
    L"Stake Note",
    L"Stake Code",
    L"Stake N",
    L"Stake E",
    L"Stake Elev",
    L"Stake Chainage.",
    L"Stake Stn.",
    L"Stake CL Off.",
    L"Stake Off.",
    L"Codes",
    L"Code",
    L"codes",
    L"code",
    L"Importing Codes...",
    L"Exporting Codes...",
    L"Multiple Codes",
    L"Code Attributes",
    L"Code Options",
    L"Code Library",
    L"Quick Codes",
    L"Show Quick Codes",
    L"Edit Quick Codes",
    L"Store Stake Point As",
    L"Custom Code Style",
    L"Code Style",
    L"By Code",
    L"By Code String",
    L"Select Codes",
    L"Code(s)",
    L"Codes&Descriptions",
    L"Codes&Strings",
    L"Codes&Attributes",
    L"FullCodes",
    L"Code Separator",
    L"Code Type",
    L"Code Point Symbol",
    L"Code Point Color",
    L"Code Line Style",
    L"Code Line Width",
    L"Code Line Color",
    L"Code Area Style",
    L"Code Area Color",
    L"Code Area Transparency",
    L"Code Attribute Prompt",
    L"Wrong Codes",
    L"CodeName:",
    L"Rename CodeName:",
    L"Code is wrong or already exists!",
    L"Are you sure you want to delete the existing code style?",
    L"Code:",
    L"Code not entered or incorrect!",
    L"Chainage",
    L"Chn",
    L"Chainages",
    L"Chainage Interval",
    L"Chain Interval",
    L"Skew Chainage",
    L"Skew Chn",
    L"Skew Design Chainage",
    L"Find Chainage",
    L"Chainage and Offset",
    L"Chainage & Offset",
    L"Current Chainage",
    L"Design Chainage",
    L"Design Chainage.",
    L"Dsgn Chn",
    L"Invalid chainage",
    L"Invalid end chainage",
    L"Please enter a valid start chainage",
    L"Please enter a valid chainage interval",
    L"Please enter a valid chainage",
    L"Chainage is not on the alignment",
    L"Incorrect Chainage",
    L"The entered Chainage is not defined for the road",
    L"Chainage not found!",
    L"Topo",
    L"Auto Topo",
};
const Row kGisRows[] = {
    {L"Inverse", L"Two-Point Measure"},
    {L"Two-Point Inverse", L"Two-Point Measure"},
    {L"The selected code string lacks either a horizontal or vertical section. At least one or more horizontal "
     L"and vertical elements are necessary for staking lineworks.",
     L"The selected code string lacks either a horizontal or vertical section. At least one or more horizontal "
     L"and vertical elements are necessary for staking lines."},
    {L"Inverse Linework", L"Line Report"},
    {L"Create Corner Offset", L"Create Line Corner Offset"},
    {L"Stake Report", L"Navigation Report"},
    {L"Stakeout Reports", L"Navigation Reports"},
    {L"Stake Reports List", L"Navigation Reports List"},
    {L"Stakeout Report Types", L"Navigation Report Types"},
    {L"Stake Reports Config List", L"Navigation Reports Config List"},
    {L"Stk Line", L"Navigate Line"},
    {L"Slope Stakeout", L"Navigate Slope"},
    {L"Stake Chainage.", L"Navigate Chainage."},
    {L"Store Stake Point As", L"Store Navigated Point As"},
    {L"Are you sure you want to delete the existing code style?",
     L"Are you sure you want to delete the existing Feature style?"},
    {L"Chain Interval", L"Len Interval"},
    {L"Skew Design Chainage", L"Skew Orig. Length"},
};

// The value of a key: its own row when it has one, else the key reworded.
template <size_t R, size_t S>
CZulString ValueOf(const wchar_t* key, const Row (&rows)[R], const Swap (&swaps)[S]) {
    for (const Row& r : rows)
        if (std::wcscmp(r.key, key) == 0) return r.value;
    return Reworded(key, swaps);
}

std::unique_ptr<CEditionTextProvider>& Installed() {
    // Destroyed when the library unloads; the base library must not keep a dangling pointer.
    struct Holder {
        std::unique_ptr<CEditionTextProvider> provider;
        ~Holder() {
            if (provider && zul_text::GetTextProvider() == provider.get()) zul_text::SetTextProvider(nullptr);
        }
    };
    static Holder holder;
    return holder.provider;
}

} // namespace

void CEditionTextProvider::Add(const wchar_t* key, const CZulString& value) {
    if (!m_texts.emplace(key, value).second) zul_LogW(0, L"edition wording: key given twice: %s", key);
}

bool CEditionTextProvider::Lookup(const wchar_t* text, CZulString& out) const {
    if (!text) return false;
    const auto it = m_texts.find(CZulString(text));
    if (it == m_texts.end()) return false;
    out = it->second;
    return true;
}

CEditionTextProvider* CEditionTextProvider::Build(int edition) {
    auto p = std::make_unique<CEditionTextProvider>();
    const bool polylines = edition == 1 || edition == 2;
    if (polylines)
        for (const wchar_t* key : kPolylineKeys) p->Add(key, ValueOf(key, kPolylineRows, kPolylineSwaps));
    switch (edition) {
    case 1:
        for (const Row& r : kSiteRows) p->Add(r.key, r.value);
        break;
    case 2:
        for (const wchar_t* key : kLayoutKeys) p->Add(key, ValueOf(key, kLayoutRows, kLayoutSwaps));
        break;
    case 5:
        for (const Row& r : kAgricultureRows) p->Add(r.key, r.value);
        break;
    case 6:
        for (const wchar_t* key : kPolylineKeys) p->Add(key, ValueOf(key, kGisRows, kGisSwaps));
        for (const wchar_t* key : kGisKeys) p->Add(key, ValueOf(key, kGisRows, kGisSwaps));
        break;
    default: return nullptr;
    }
    return p.release();
}

const CEditionTextProvider* GetEditionTextProvider() { return Installed().get(); }

void BuildEditionTextProvider() {
    std::unique_ptr<CEditionTextProvider>& installed = Installed();
    if (installed && zul_text::GetTextProvider() == installed.get()) zul_text::SetTextProvider(nullptr);
    installed.reset();
    installed.reset(CEditionTextProvider::Build(GetProductEdition()));
    zul_text::SetTextProvider(installed.get());
}
