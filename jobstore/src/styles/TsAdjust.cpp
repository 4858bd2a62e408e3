#include "jobstore/styles/TsAdjust.h"

#include <atomic>
#include <cmath>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "jobstore/styles/TsSupport.h"

namespace zul_styles {
namespace {
std::atomic<int> g_navigatorUnhidden{-1};
}

bool LiveVideoNavigatorUnhidden() {
    int value = g_navigatorUnhidden.load();
    if (value < 0) {
        zul_util::IniTree tree;
        const zul_text::CZulString path = zul_util::GetExeDir() + L"/debug_mode.ini";
        bool on = false;
        if (zul_util::FileExists(path) && zul_util::ReadIniFile(path, tree))
            on = zul_util::GetIniBool(tree, L"Settings", L"ShowPyl200i", false);
        value = on ? 1 : 0;
        g_navigatorUnhidden.store(value);
    }
    return value == 1;
}

void SetLiveVideoNavigatorUnhidden(int value) { g_navigatorUnhidden.store(value < 0 ? -1 : (value ? 1 : 0)); }
} // namespace zul_styles

namespace {

using S = TsSurveyStylePara;

int32_t Maker(const S& s) { return s.makerId; }
int32_t Model(const S& s) { return s.modelId; }
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Instrument member 21: 1 needs the point guide, 2 and 3 the laser pointer.
void PointerRule(S& s) {
    int32_t& p = s.instrument.int21;
    const bool keep = (p == 1 && HasModelPointGuide(Maker(s), Model(s))) ||
                      ((p == 2 || p == 3) && HasModelLaserPointer(Maker(s), Model(s)));
    if (!keep) p = 0;
}

void TargetRule(S& s) {
    int32_t& t = s.instrument.targetKind;
    if (t == 2 && !HasModelLongNonPrism(Maker(s), Model(s))) t = 1;
    if (t == 1 && !HasModelNonPrism(Maker(s), Model(s))) t = 0;
    if (t != 0 && t != 1 && t != 2) t = 0;
}

void TrackingRule(S& s) {
    int32_t& m = s.instrument.trackingMode;
    if (m == 1 && !HasModelAutoTracking(Maker(s), Model(s))) m = 2;
    if (m == 2 && !HasModelAutoAiming(Maker(s), Model(s))) m = 0;
}

void MotorOffRule(S& s, bool stakeByte12) {
    if (s.stake.int11 == 2) s.stake.int11 = 0;
    else if (s.stake.int11 == 3) s.stake.int11 = 1;
    s.instrument.byte2 = 0;
    s.instrument.trackingMode = 0;
    s.instrument.byte25 = 0;
    if (stakeByte12) s.stake.byte12 = 0;
}

void WindowRule(S& s) {
    double& h = s.instrument.horizontalWindow;
    double& v = s.instrument.verticalWindow;
    if (h <= 2.0 || h > 180.0) h = 5.0;
    if (v <= 2.0 || v > 90.0) v = 5.0;
}

void RangeRule(S& s) {
    const double step = UsesModelWideSearchStep(Maker(s), Model(s)) ? 1.5 : 1.0;
    double& h = s.instrument.horizontalRange;
    double& v = s.instrument.verticalRange;
    if (h <= step || h > 360.0) h = 15.0;
    if (v <= step || v > 90.0) v = 15.0;
    h = snapToSearchStep(Maker(s), Model(s), h);
    v = snapToSearchStep(Maker(s), Model(s), v);
}

void BluetoothRule(S& s) {
    if (s.linkKind == 30 && !HasModelBluetooth(Maker(s), Model(s))) s.linkKind = 10;
}

void NoRemoteOptions(S& s) {
    s.options.bytes[12] = 0;
    s.options.bytes[13] = 0;
    s.remoteUnitOption = 0;
}

// Remote-unit links of the maker's own models, applied in order to the current link kind.
void RemoteUnitLinkRules(S& s) {
    const int32_t mk = Maker(s), md = Model(s);
    int32_t& k = s.linkKind;
    const bool brelo = HasModelBrelo(mk, md), tesk = HasModelTesk(mk, md), vorin = HasModelVorin(mk, md);
    const bool rBrelo = HasModelRadioBrelo(mk, md), rTesk = HasModelRadioTesk(mk, md);
    const bool rVorin = HasModelRadioVorin(mk, md), bt = HasModelBluetooth(mk, md);
    // A pair (plain, with unit): stays when `ok`; the second needs `unit` too, else the first.
    auto pair = [&](int32_t plain, int32_t withUnit, bool ok, bool unit, int32_t fallback) {
        if (k != plain && k != withUnit) return;
        if (!ok) k = fallback;
        else if (k == withUnit && !unit) k = plain;
    };
    if ((k == 45 || k == 46) && !brelo) k = 20;
    if ((k == 42 || k == 43) && !tesk) k = 20;
    if ((k == 40 || k == 41) && !vorin) k = 20;
    pair(25, 26, rBrelo, brelo, 20);
    pair(23, 24, rTesk, tesk, 20);
    if (k == 21 || k == 22) pair(21, 22, rVorin, vorin, 20);
    if ((k == 20 || k == 21 || k == 22) && !HasModelRadio(mk, md)) k = 10;
    pair(35, 36, rBrelo && bt, brelo, 30);
    pair(33, 34, rTesk && bt, tesk, 30);
    pair(31, 32, rVorin && bt, vorin, 30);
    pair(15, 16, rBrelo, brelo, 10);
    pair(13, 14, rTesk, tesk, 10);
    pair(11, 12, rVorin, vorin, 10);
    BluetoothRule(s);
}

// Members 9, 15, 10, 8 and 11 of the robotic and motorized rules.
void InstrumentRanges(S& s) {
    TsInstrumentSettings& in = s.instrument;
    if (!In(in.int9, 0, 2)) in.int9 = 0;
    if (!In(in.int15, 1, 3)) in.int15 = 3;
    if (!In(in.int10, 0, 2)) in.int10 = 2;
    if (in.int8 > 1) in.int8 = 0;
}

void Member11AndWindow(S& s) {
    switch (s.instrument.int11) {
    case 1:
    case 3:
    case 5:
    case 10:
    case 20:
    case 40:
    case 60:
    case 3600: break;
    default: s.instrument.int11 = 5; break;
    }
    WindowRule(s);
}

void WifiOrBluetooth(S& s) {
    if (In(s.linkKind, 50, 55) && !HasModelWifi(Maker(s), Model(s))) s.linkKind = 30;
}

void CasselLinks(S& s) {
    if (!In(s.linkKind, 50, 55)) s.linkKind = 50;
    if (s.linkKind == 55 && !HasModelCassel(Maker(s), Model(s))) s.linkKind = 50;
    WifiOrBluetooth(s);
}

void FixedSerial(S& s, uint32_t baud, uint8_t parity, uint8_t bits) {
    s.serialPort.baud = baud;
    s.serialPort.parity = parity;
    s.serialPort.dataBits = bits;
    s.serialPort.stopBits = 0;
    s.serialPort.flowControl = 2;
}

// The converted makers share these settings.
void ConvertedMakerBase(S& s) {
    s.instrument.byte2 = 0;
    s.instrument.trackingMode = 0;
    s.instrument.int21 = 0;
    s.instrument.targetKind = 0;
    s.linkKind = 10;
}

} // namespace

double snapToSearchStep(int32_t maker, int32_t model, double x) {
    const double step = UsesModelWideSearchStep(maker, model) ? 1.5 : 1.0;
    if (std::fmod(x, step) == 0.0) return x;
    const double lower = std::floor(x / step) * step;
    const double upper = std::floor((x + step) / step) * step;
    return x - lower <= upper - x ? lower : upper;
}

void adjustOrvaneRobotic(S& s) {
    if (s.modelId == 77 && !zul_styles::LiveVideoNavigatorUnhidden()) s.modelId = 73;
    if (!IsModelRobotic(Maker(s), Model(s))) s.modelId = 57;
    const int32_t mk = Maker(s), md = Model(s);
    int32_t& k = s.linkKind;
    switch (md) {
    case 52:
        if (!In(k, 50, 55)) k = 50;
        if (k == 53 || k == 54) {
            if (!HasModelBrelo(mk, md)) k = 50;
            else if (k == 54 && !HasModelBreloAir(mk, md)) k = 53;
        }
        if ((k == 51 || k == 52) && !HasModelTesk(mk, md)) k = 50;
        WifiOrBluetooth(s);
        break;
    case 65:
        if (k != 30 && k != 50) k = 50;
        s.int13 = 0;
        break;
    case 70: k = 50; break;
    case 73:
    case 77: CasselLinks(s); break;
    default: RemoteUnitLinkRules(s); break;
    }
    if (HasModelRadio(mk, md)) {
        int32_t& r = s.radio.deviceId;
        const bool keep =
            r == 0 || r == 2 || r == 3 || (r == 23 && AllowsModelRadioType23(mk, md)) || (r == -1 && k == 10);
        if (!keep) r = 3;
    }
    if (IsBareVorinOrTeskLink(k)) {
        s.instrument.byte25 = 1;
        s.instrument.targetKind = 0;
        s.stake.byte12 = 0;
    }
    s.instrument.byte2 = 1;
    s.instrument.trackingMode = 1;
    s.instrument.byte34 = 0;
    TargetRule(s);
    PointerRule(s);
    TsInstrumentSettings& in = s.instrument;
    if (md == 65 && !In(in.ints33[1], 0, 1)) in.ints33[1] = 1;
    if (in.int28 > 3) in.int28 = 0;
    InstrumentRanges(s);
    if (md == 65) {
        if (!In(in.int14, 1, 12)) in.int14 = 10;
    } else if (!In(in.int12, 1, 127)) {
        in.int12 = 103;
    }
    Member11AndWindow(s);
}

void adjustOrvaneMotorized(S& s) {
    if (!IsModelMotorized(Maker(s), Model(s))) s.modelId = 57;
    BluetoothRule(s);
    TsInstrumentSettings& in = s.instrument;
    if (in.byte2) {
        TrackingRule(s);
        if (in.trackingMode == 1 || in.trackingMode == 2) in.byte25 = 0;
    } else {
        MotorOffRule(s, false);
    }
    TargetRule(s);
    if (in.trackingMode != 1 && in.trackingMode != 2) s.stake.byte12 = 0;
    PointerRule(s);
    NoRemoteOptions(s);
    InstrumentRanges(s);
    if (!In(in.int12, 1, 127)) in.int12 = 103;
    Member11AndWindow(s);
}

void adjustOrvaneConventional(S& s) {
    if (!IsModelConventional(Maker(s), Model(s))) s.modelId = 0;
    BluetoothRule(s);
    MotorOffRule(s, true);
    TargetRule(s);
    PointerRule(s);
    NoRemoteOptions(s);
}

void adjustOrvaneLevel(S& s) {
    if (!IsModelDigitalLevel(Maker(s), Model(s))) s.modelId = 34;
    s.linkKind = 10;
    SerialPortSettings& p = s.serialPort;
    if (!In(static_cast<int32_t>(p.baud), 1200, 9600)) p.baud = 1200;
    s.instrument.targetKind = 0;
    s.instrument.byte2 = 0;
    s.instrument.trackingMode = 0;
    if (p.parity > 2) p.parity = 2;
    if (s.modelId == 37 || s.modelId == 38) {
        if (p.dataBits != 7 && p.dataBits != 8) p.dataBits = 8;
    } else {
        p.dataBits = 7;
    }
    p.stopBits = 0;
    p.flowControl = 2;
}

void adjustOrvaneSerial(S& s) {
    SerialPortSettings& p = s.serialPort;
    if (HasModelSerialSettings(Maker(s), Model(s))) {
        const uint32_t limit = s.modelId == 51 ? (s.kind == S::KIND_ROBOTIC ? 38400u : 19200u) : 9600u;
        if (p.baud < 1200 || p.baud > limit) p.baud = 9600;
        fixSerialSettings(p);
    } else {
        FixedSerial(s, 1200, 2, 7);
    }
}

void adjustForOrvane(S& s) {
    switch (s.kind) {
    case S::KIND_LEVEL: adjustOrvaneLevel(s); break;
    case S::KIND_ROBOTIC: adjustOrvaneRobotic(s); break;
    case S::KIND_MOTORIZED: adjustOrvaneMotorized(s); break;
    case S::KIND_CONVENTIONAL: adjustOrvaneConventional(s); break;
    default: break;
    }
    if (s.kind != S::KIND_LEVEL) adjustOrvaneSerial(s);
}

void adjustPemoraRobotic(S& s) {
    if (s.modelId == 38 && !zul_styles::LiveVideoNavigatorUnhidden()) s.modelId = 37;
    if (s.modelId == 37 || s.modelId == 38) CasselLinks(s);
    if (!IsModelRobotic(Maker(s), Model(s))) s.modelId = 30;
    s.instrument.byte2 = 1;
    if (s.modelId != 33) s.instrument.byte34 = 0;
    TrackingRule(s);
    RangeRule(s);
    if (!In(s.instrument.int13, 1, 16)) s.instrument.int13 = 15;
    PointerRule(s);
}

void adjustPemoraMotorized(S& s) {
    if (s.modelId < 10 || s.modelId > 39) s.modelId = 30;
    PointerRule(s);
    if (s.instrument.byte2) TrackingRule(s);
    else MotorOffRule(s, true);
    NoRemoteOptions(s);
    RangeRule(s);
    if (!In(s.instrument.int13, 1, 16)) s.instrument.int13 = 15;
}

void adjustPemoraConventional(S& s) {
    if (s.modelId < 10 || s.modelId > 39) s.modelId = 30;
    PointerRule(s);
    MotorOffRule(s, true);
    NoRemoteOptions(s);
}

void adjustPemoraLevel(S& s) {
    if (!IsModelDigitalLevel(Maker(s), Model(s))) s.modelId = 22;
}

void adjustPemoraLinkAndSerial(S& s) {
    SerialPortSettings& p = s.serialPort;
    const int32_t md = s.modelId;
    if (md == 39) {
        s.linkKind = 10;
    } else if (md == 10) {
        ConvertedMakerBase(s);
        if (p.baud < 1200 || p.baud > 38400) p.baud = 9600;
        FixedSerial(s, p.baud, 0, 8);
    } else if (md == 13) {
        FixedSerial(s, 1200, 0, 8);
        s.instrument.byte2 = 0;
        s.instrument.trackingMode = 0;
        s.linkKind = 10;
    } else {
        switch (md) {
        case 18:
        case 25:
        case 26:
        case 30:
        case 33:
        case 35:
        case 36:
        case 37:
        case 38: break;
        default:
            s.instrument.byte2 = 0;
            s.instrument.trackingMode = 0;
            break;
        }
        if (p.baud < 1200 || p.baud > 38400) p.baud = 9600;
        fixSerialSettings(p);
    }
    if (md == 37 || md == 38) return;
    int32_t& k = s.linkKind;
    if (k != 10 && k != 30 && k != 44 && k != 50 && k != 55) k = 30;
    if (k == 44 && !HasModelCassel(Maker(s), Model(s))) k = 30;
    BluetoothRule(s);
}

void adjustForPemora(S& s) {
    for (int32_t* v : {&s.instrument.int1, &s.instrument.int31}) {
        if (*v == 3) *v = 4;
        if (*v != 2 && *v != 4 && *v != 5) *v = 2;
    }
    int32_t& t = s.instrument.targetKind;
    if (t != 0 && t != 1 && t != 2 && t != 4) t = 0;
    if (t == 2) t = 1;
    if (t == 4 && !HasModelSheetTarget(Maker(s), Model(s))) t = 0;
    if (t == 1 && !HasModelNonPrism(Maker(s), Model(s))) t = 0;
    switch (s.kind) {
    case S::KIND_ROBOTIC: adjustPemoraRobotic(s); break;
    case S::KIND_MOTORIZED: adjustPemoraMotorized(s); break;
    case S::KIND_CONVENTIONAL: adjustPemoraConventional(s); break;
    case S::KIND_LEVEL: adjustPemoraLevel(s); break;
    default: break;
    }
    adjustPemoraLinkAndSerial(s);
    if (s.linkKind != 44 && s.linkKind != 55) s.remoteUnitOption = 0;
}

void adjustForLeica(S& s) {
    if (s.modelId > 3) s.modelId = 0;
    s.instrument.byte2 = 0;
    s.instrument.trackingMode = 0;
    s.linkKind = 10;
    int32_t& pointer = s.instrument.int21;
    if (pointer != 0 && pointer != 2) pointer = 0;
    if (pointer == 2 && !HasModelLaserPointer(Maker(s), Model(s))) pointer = 0;
    TargetRule(s);
    if (s.instrument.targetKind == 0 && s.instrument.int1 != 2 && s.instrument.int1 != 4) s.instrument.int1 = 2;
    if (s.serialPort.baud < 1200 || s.serialPort.baud > 19200) s.serialPort.baud = 19200;
    fixSerialSettings(s.serialPort);
}

void adjustForManual(S& s) {
    if (s.kind == S::KIND_LEVEL) {
        if (s.modelId != 0 && s.modelId != 1) s.modelId = 0;
    } else {
        s.modelId = 5;
    }
    ConvertedMakerBase(s);
}

void adjustForPentax(S& s) {
    ConvertedMakerBase(s);
    if (s.modelId > 3) s.modelId = 0;
    uint32_t baud = s.serialPort.baud;
    if (baud < 1200 || baud > 9600) baud = 1200;
    FixedSerial(s, baud, 0, 8);
}

void adjustForNikon(S& s) {
    ConvertedMakerBase(s);
    if (s.modelId > 5) s.modelId = 5;
    if (s.modelId == 5) {
        if (s.serialPort.baud < 1200 || s.serialPort.baud > 9600) s.serialPort.baud = 1200;
        fixSerialSettings(s.serialPort);
    } else {
        FixedSerial(s, 4800, 0, 8);
    }
}

void adjustForTrimbleOrGeodimeter(S& s) {
    ConvertedMakerBase(s);
    if (s.modelId > 0) s.modelId = 0;
    uint32_t baud = s.serialPort.baud;
    if (baud < 1200 || baud > 9600) baud = 9600;
    FixedSerial(s, baud, 0, 8);
}

void adjustToInstrument(S& s) { s.adjustToInstrument(); }

void TsSurveyStylePara::adjustToInstrument() {
    // 1. Old model numbers of the maker's own line; the second table follows the first.
    if (makerId == 0) {
        switch (modelId) {
        case 16: modelId = 18; break;
        case 17: modelId = 19; break;
        case 30: modelId = 27; break;
        case 39: modelId = 43; break;
        case 40: modelId = 44; break;
        case 41: modelId = 45; break;
        case 42:
        case 58: modelId = 46; break;
        case 48: modelId = 47; break;
        case 50: modelId = 49; break;
        default: break;
        }
        switch (modelId) {
        case 3: modelId = 4; break;
        case 5: modelId = 6; break;
        case 13: modelId = 14; break;
        case 18: modelId = 20; break;
        case 19:
        case 24:
        case 27: modelId = 74; break;
        case 21:
        case 22:
        case 26: modelId = 75; break;
        case 23: modelId = 15; break;
        case 28: modelId = 29; break;
        case 43: modelId = 44; break;
        case 45: modelId = 46; break;
        case 56: modelId = 57; break;
        default: break;
        }
    }
    // 2.
    if (kind == KIND_LEVEL) {
        if (modelId == 31) modelId = 32;
        else if (modelId == 33) modelId = 34;
        else if (modelId == 36) modelId = 35;
    }
    // 3. Old link kinds.
    static const int32_t kOldLinks[] = {40, 21, 20, 10, 31, 22, 30};
    if (linkKind >= 0 && linkKind <= 6) linkKind = kOldLinks[linkKind];
    // 4.
    if (makerId == 3 || makerId == 4 || makerId == 6 || makerId == 7) {
        makerId = 0;
        modelId = 0;
    }
    if ((makerId == 0 && modelId == 78) || (makerId == 2 && modelId == 39)) {
        makerId = 10;
        modelId = 0;
    }
    // 5.
    if (kind == KIND_CONVENTIONAL_LEGACY) {
        if (IsModelMotorized(makerId, modelId)) {
            kind = KIND_MOTORIZED;
            instrument.targetKind = 0;
        } else {
            instrument.targetKind = 1;
            kind = KIND_CONVENTIONAL;
        }
    }
    if (kind == KIND_CONVENTIONAL && instrument.byte2) {
        if (makerId == 0) modelId = 62;
        else if (makerId == 2) modelId = 28;
    }
    // 6.
    if (remotePort.portKind != 0 && remotePort.portKind != 1003 && remotePort.portKind != 1004) remotePort.portKind = 0;
    // 7. The rules are chosen by the command set the instrument speaks.
    const int32_t savedMaker = makerId, savedModel = modelId;
    bool mapped = true;
    if (makerId == 0 && ::HasModelPemoraCommands(makerId, modelId)) {
        makerId = 2;
        switch (modelId) {
        case 59: modelId = 26; break;
        case 62: modelId = 28; break;
        case 63: modelId = 29; break;
        case 64: modelId = 30; break;
        case 66: modelId = 33; break;
        case 71: modelId = 35; break;
        case 72: modelId = 36; break;
        case 73: modelId = 37; break;
        case 77: modelId = 38; break;
        default: break;
        }
    } else if (makerId == 2 && ::HasModelClassicCommands(makerId, modelId)) {
        makerId = 0;
        if (modelId == 34) modelId = 76;
    } else if (makerId == 8 && ::HasModelClassicCommands(makerId, modelId)) {
        makerId = 0;
        modelId = 68;
    } else if (makerId == 9 && ::HasModelClassicCommands(makerId, modelId)) {
        makerId = 0;
        modelId = 67;
    } else if (makerId == 10 && modelId == 0) {
        makerId = 2;
        modelId = 39;
    } else {
        mapped = false;
    }
    // 8.
    if (instrument.prism1.hasEmptyName()) instrument.prism1.reset();
    if (instrument.prism2.hasEmptyName()) instrument.prism2.reset();
    if (instrument.int22 != 0 && instrument.int22 != instrument.int23) instrument.int23 = instrument.int22;
    // 9.
    switch (makerId) {
    case 0: adjustForOrvane(*this); break;
    case 2: adjustForPemora(*this); break;
    case 5: adjustForLeica(*this); break;
    case 1: adjustForManual(*this); break;
    default: break;
    }
    // 10. A pair that was only borrowed for choosing the rules goes back; a model the rules
    // of the style's own maker replaced stays replaced.
    if (mapped) {
        makerId = savedMaker;
        modelId = savedModel;
    }
    // 11.
    if (kind == KIND_ROBOTIC) validateAuxSerialSettings(auxPort);
    validateStakeoutSettings(stake, false);
    validateTsNetworkRecord(network);
}
