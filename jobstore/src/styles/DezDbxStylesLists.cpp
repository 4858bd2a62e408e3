// Style lists for the screens: a combo box and a report list view filled from tblStyles,
// through the controls' own messages.
#include "jobstore/styles/DezDbxStyles.h"

#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_consts.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxStyles";

bool IsStakeReportType(int styleType) { return styleType >= STYLE_STAKE_POINT && styleType <= STYLE_STAKE_SURFACE; }

// A report list view shows the kind only when it has a second column.
bool HasKindColumn(HWND list) {
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    return header && SendMessage(header, HDM_GETITEMCOUNT, 0, 0) > 1;
}

void SetSubItemText(HWND list, int item, const CZulString& text) {
    LVITEM it{};
    it.iSubItem = 1;
    it.pszText = const_cast<LPWSTR>(text.c_str());
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}
} // namespace

// Editions 1 (site) and 2 (layout) offer only the GNSS styles their receivers can run.
bool CDezDbxStyles::offersGnssStyle(int kind) {
    using K = VezSurveyStylePara;
    const int edition = GetProductEdition();
    if (edition == 2) {
        VezSurveyStylePara style;
        if (!getStyle(style, 0)) return false;
        const int model = style.roverReceiver.receiverModel;
        const bool network = kind == K::KIND_RTK || kind == K::KIND_DGPS || kind == K::KIND_NETWORK_RTK;
        if (!((model == 1022 && kind == K::KIND_DGPS) || ((model == 1026 || model == 1028) && network))) return false;
    } else if (edition == 1) {
        if (kind == K::KIND_DGPS) {
            VezSurveyStylePara style;
            if (getStyle(style, 0)) {
                const int model = style.roverReceiver.receiverModel;
                if (model != 1022 && model != 1026) return false;
            }
        } else if (kind != K::KIND_RTK && kind != K::KIND_NETWORK_RTK) {
            return false;
        }
    }
    switch (kind) {
    case K::KIND_RTK:
    case K::KIND_DGPS:
    case K::KIND_PP_DGPS:
    case K::KIND_PP_STATIC:
    case K::KIND_PP_KINEMATIC:
    case K::KIND_NETWORK_RTK:
    case K::KIND_NETWORK_DGPS: return true;
    default: return false;
    }
}

void CDezDbxStyles::fillStyleLists(HWND combo, HWND list, StyleListFilter filter) {
    if (!combo && !list) {
        zul_AssertFailed(kSource, __LINE__, L"style list without a control to fill");
        return;
    }
    if (!m_table->moveFirst()) return;
    const bool stake = IsStakeReportType(filter.styleType);
    if (stake && filter.clearLists) {
        if (combo) SendMessage(combo, CB_RESETCONTENT, 0, 0);
        if (list) SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    }
    const bool kindColumn = list && HasKindColumn(list);
    int nextItem = 0;
    do {
        int type = STYLE_NONE;
        if (!m_table->currentStyleType(type) || type != filter.styleType) continue;
        CZulString caption;
        bool kindKnown = true;
        if (type == STYLE_GNSS) {
            int kind = -1;
            if (!getStoredVezKind(kind)) kindKnown = false;
            if (!offersGnssStyle(kind)) continue;
            vezStyleKindName(caption, kind);
        } else if (type == STYLE_OPTICAL) {
            int kind = -1;
            if (!getStoredTsKind(kind)) kindKnown = false;
            if (GetProductEdition() == 1 && kind != 0 && kind != 2 && kind != 4) continue;
            if (kind < 0 || kind > 4) continue;
            tsStyleKindName(caption, kind);
        }
        const int objId = m_table->currentObjId();
        CZulString name;
        if (!m_table->currentName(name)) {
            zul_AssertFailed(kSource, __LINE__, L"style name cannot be read");
            break;
        }
        if (combo) {
            const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(objId));
        }
        if (list) {
            LVITEM it{};
            it.mask = LVIF_TEXT;
            it.iItem = nextItem++;
            it.pszText = const_cast<LPWSTR>(name.c_str());
            const int at = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
            LVITEM data{};
            data.mask = LVIF_PARAM;
            data.iItem = at;
            data.lParam = objId;
            SendMessage(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data));
            if (kindColumn && kindKnown) SetSubItemText(list, at, caption);
            if (kindColumn && stake) {
                // Read by name: the iteration keeps its own cursor.
                StakeReportConfig config;
                config.reportKind = StkRepStyleTypeToReportType(type);
                if (getStyle(config, name.c_str()))
                    SetSubItemText(list, at, StakeReportTypeCaption(caption, config.reportKind));
            }
        }
    } while (m_table->moveNext());
    m_table->closeIteration();
}
