#include "jobstore/styles/TsSupport.h"

#include <iterator>

#include "baseutil/zul_trace.h"

namespace {

// Bit positions of the capability flags, in the order of TsModelCaps.
enum ECap : unsigned {
    CV,
    RB,
    DL,
    MO,
    AT,
    AA,
    B1,
    B2,
    VO,
    TE,
    BR,
    RA,
    RV,
    R23,
    RT,
    RBR,
    WF,
    C1,
    C2,
    C3,
    NP,
    LNP,
    P360,
    SH,
    PCR,
    PC,
    PG,
    LP,
    PCS,
    OCS,
    TO,
    HU,
    INHG,
    SER,
    WOS,
    WX,
    MR,
    MS,
    LV,
    TCAM,
    WCAM,
    CO,
    SS,
    TER,
    TEO
};

constexpr uint64_t F(ECap c) { return uint64_t(1) << c; }

// The model table. Rows without a name of their own are "N/A".
const TsModelRow kRows[] = {
    {0, 0, L"Orvane Station 0", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {0, 1, L"Orvane Station 1", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {0, 2, L"Orvane Station 2", TsListC, F(CV) | F(B1) | F(PG) | F(OCS) | F(SER), 0},
    {0, 4, L"Orvane Robotic 4", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(VO) | F(RA) | F(RV) | F(PCR) | F(PG) | F(OCS) | F(SER) | F(MR) |
         F(TER),
     0},
    {0, 6, L"Orvane Robotic 6", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(B1) | F(RA) | F(PCR) | F(PC) | F(OCS) | F(SER) | F(MR) | F(MS) | F(TER) | F(TEO),
     0},
    {0, 7, L"Orvane Robotic 7", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(B1) | F(RA) | F(PCR) | F(PC) | F(OCS) | F(SER) | F(MR) | F(MS) | F(TER) | F(TEO),
     0},
    {0, 8, L"Orvane Motor 8", TsListM, F(CV) | F(MO) | F(B1) | F(OCS) | F(SER), 0},
    {0, 9, L"Orvane Station 9", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {0, 10, L"Orvane Reflectorless 10", TsListC, F(CV) | F(B1) | F(NP) | F(PG) | F(OCS), 0},
    {0, 11, L"Orvane Reflectorless 11", TsListC, F(CV) | F(B1) | F(NP) | F(PG) | F(OCS), 0},
    {0, 12, L"Orvane Reflectorless 12", TsListC, F(CV) | F(B1) | F(NP) | F(PG) | F(OCS) | F(SER), 0},
    {0, 14, L"Orvane Robotic 14", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(VO) | F(RA) | F(RV) | F(NP) | F(PCR) | F(PG) | F(OCS) | F(SER) |
         F(MR) | F(TER),
     0},
    {0, 15, L"Orvane Station 15", TsListC, F(CV) | F(B1) | F(B2) | F(OCS), 0},
    {0, 20, L"Orvane Station 20", TsListC, F(CV) | F(B1) | F(B2) | F(PG) | F(OCS) | F(SER), 0},
    {0, 25, L"Orvane Robotic 25", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(VO) | F(RA) | F(RV) | F(PCR) | F(PG) | F(OCS) | F(SER) | F(MR) |
         F(TER),
     0},
    {0, 29, L"Orvane Robotic 29", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(VO) | F(RA) | F(RV) | F(NP) | F(LNP) | F(PCR) | F(PG) | F(OCS) |
         F(SER) | F(MR) | F(TER),
     0},
    {0, 32, L"Orvane Level 32", TsListL, F(CV) | F(DL) | F(B1) | F(OCS) | F(SER), 0},
    {0, 34, L"Orvane Level 34", TsListL, F(CV) | F(DL) | F(B1) | F(OCS) | F(SER), 0},
    {0, 35, L"Orvane Level 35", TsListL, F(CV) | F(DL) | F(B1) | F(OCS) | F(SER), 0},
    {0, 37, L"Orvane Level 37", TsListL, F(CV) | F(DL) | F(B1) | F(PCS) | F(SER), 0},
    {0, 38, L"Orvane Level 38", TsListL, F(CV) | F(DL) | F(B1) | F(PCS) | F(SER), 0},
    {0, 44, L"Orvane Robotic 44", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(TE) | F(BR) | F(RA) | F(R23) | F(RT) | F(RBR) | F(PCR) |
         F(PG) | F(OCS) | F(SER) | F(MR) | F(TER),
     0},
    {0, 46, L"Orvane Robotic 46", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(TE) | F(BR) | F(RA) | F(R23) | F(RT) | F(RBR) | F(NP) |
         F(LNP) | F(PCR) | F(PG) | F(LP) | F(OCS) | F(SER) | F(MR) | F(TER),
     0},
    {0, 47, L"Orvane Station 47", TsListC, F(CV) | F(B1) | F(PG) | F(OCS) | F(SER), 0},
    {0, 49, L"Orvane Reflectorless 49", TsListC, F(CV) | F(B1) | F(NP) | F(LNP) | F(PG) | F(OCS) | F(SER), 0},
    {0, 51, L"Orvane Robotic 51", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(TE) | F(BR) | F(RA) | F(R23) | F(RT) | F(RBR) | F(NP) |
         F(LNP) | F(PCR) | F(PG) | F(LP) | F(OCS) | F(SER) | F(MR) | F(TER),
     0},
    {0, 52, L"Orvane Vision 52", TsListR,
     F(RB) | F(MO) | F(AT) | F(TE) | F(BR) | F(WF) | F(NP) | F(LNP) | F(PCR) | F(PG) | F(LP) | F(OCS) | F(WX) | F(MR) |
         F(LV) | F(TCAM) | F(WCAM) | F(TER),
     0},
    {0, 53, L"Orvane Station 53", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {0, 54, L"Orvane Reflectorless 54", TsListC, F(CV) | F(B1) | F(B2) | F(NP) | F(LNP) | F(PG) | F(OCS), 0},
    {0, 55, L"Orvane Reflectorless 55", TsListC, F(CV) | F(B1) | F(NP) | F(PG) | F(OCS), 0},
    {0, 57, L"Orvane Robotic 57", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(TE) | F(BR) | F(RA) | F(R23) | F(RT) | F(RBR) | F(NP) |
         F(LNP) | F(PCR) | F(PG) | F(LP) | F(OCS) | F(SER) | F(MR) | F(TER),
     0},
    {0, 59, L"Orvane Robotic 59", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C1) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) |
         F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(SS) | F(TER),
     0},
    {0, 60, L"Orvane Station 60", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {0, 61, L"Orvane Reflectorless 61", TsListC, F(CV) | F(B1) | F(NP) | F(LNP) | F(PG) | F(OCS), 0},
    {0, 62, L"Orvane Reflectorless 62", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {0, 63, L"Orvane Reflectorless 63", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PG) | F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MS) | F(CO),
     0},
    {0, 64, L"Orvane Robotic 64", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) |
         F(LP) | F(PCS) | F(TO) | F(HU) | F(INHG) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {0, 65, L"Orvane Navigator", TsListR,
     F(RB) | F(MO) | F(AT) | F(B2) | F(WF) | F(P360) | F(PCR) | F(PG) | F(LP) | F(TO) | F(WOS), 15},
    {0, 66, L"Orvane Robotic 66", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AA) | F(B1) | F(B2) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) | F(LP) | F(PCS) |
         F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {0, 67, L"N/A", 0, F(CV) | F(B1) | F(NP) | F(OCS) | F(SER), 0},
    {0, 68, L"N/A", 0, F(CV) | F(B1) | F(OCS), 0},
    {0, 69, L"Orvane Station 69", TsListC, F(CV) | F(B1) | F(OCS) | F(SER), 0},
    {0, 70, L"Orvane Vision 70", TsListR,
     F(RB) | F(MO) | F(AT) | F(WF) | F(NP) | F(LNP) | F(PCR) | F(PG) | F(LP) | F(OCS) | F(TO) | F(INHG) | F(MR) |
         F(LV) | F(TCAM) | F(WCAM) | F(TER),
     0},
    {0, 71, L"Orvane Robotic 71", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) |
         F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {0, 72, L"Orvane Robotic 72", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(LP) |
         F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {0, 73, L"Orvane Vision 73", TsListR,
     F(RB) | F(MO) | F(AT) | F(AA) | F(WF) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(LP) | F(PCS) | F(TO) |
         F(HU) | F(WX) | F(MR) | F(MS) | F(LV) | F(WCAM) | F(CO) | F(TER),
     0},
    {0, 74, L"Orvane Reflectorless 74", TsListC, F(CV) | F(B1) | F(B2) | F(NP) | F(LNP) | F(PG) | F(OCS) | F(SER), 0},
    {0, 75, L"Orvane Reflectorless 75", TsListC, F(CV) | F(B1) | F(B2) | F(NP) | F(LNP) | F(PG) | F(OCS), 0},
    {0, 76, L"N/A", 0, F(CV) | F(B1) | F(OCS), 0},
    {0, 77, L"Orvane Navigator Video", TsListR,
     F(RB) | F(MO) | F(AT) | F(AA) | F(B2) | F(WF) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(LP) | F(PCS) |
         F(TO) | F(HU) | F(WOS) | F(MR) | F(MS) | F(LV) | F(WCAM) | F(CO) | F(TER),
     51},
    {0, 79, L"Orvane Reflectorless 79", TsListC, F(CV) | F(B1) | F(B2) | F(NP) | F(LNP) | F(PG) | F(OCS), 0},
    {1, 0, L"1 Wire", TsListL, F(CV) | F(DL), 0},
    {1, 1, L"3 Wire", TsListL, F(CV) | F(DL), 0},
    {1, 5, L"Manual TS", TsListC, F(CV), 0},
    {2, 10, L"Pemora Station 10", TsListC, F(CV) | F(B1) | F(PCS) | F(TO) | F(SER), 0},
    {2, 11, L"Pemora Reflectorless 11", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 12, L"Pemora Reflectorless 12", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 13, L"Pemora Station 13", 0, F(CV) | F(B1) | F(SH) | F(PC) | F(PCS) | F(TO) | F(MS), 0},
    {2, 14, L"Pemora Reflectorless 14", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 15, L"Pemora Station 15", TsListC, F(CV) | F(B1) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 16, L"Pemora Station 16", TsListC, F(CV) | F(B1) | F(B2) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 17, L"Pemora Reflectorless 17", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS) | F(CO), 0},
    {2, 18, L"Pemora Robotic 18", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C1) | F(C2) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) |
         F(PG) | F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(SS) | F(TER),
     0},
    {2, 19, L"Pemora Station 19", TsListC, F(CV) | F(B1) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 20, L"Pemora Station 20", TsListC, F(CV) | F(B1) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 21, L"Pemora Station 21", TsListC, F(CV) | F(B1) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 22, L"Pemora Level 22", TsListL, F(CV) | F(DL) | F(B1) | F(PCS) | F(SER), 0},
    {2, 23, L"Pemora Level 23", TsListL, F(CV) | F(DL) | F(B1) | F(PCS) | F(SER), 0},
    {2, 24, L"Pemora Level 24", TsListL, F(CV) | F(DL) | F(B1) | F(B2) | F(PCS) | F(SER), 0},
    {2, 25, L"Pemora Robotic 25", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C1) | F(C2) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) |
         F(PG) | F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(SS) | F(TER),
     0},
    {2, 26, L"Pemora Robotic 26", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C1) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) |
         F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(SS) | F(TER),
     0},
    {2, 27, L"Pemora Reflectorless 27", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 28, L"Pemora Reflectorless 28", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 29, L"Pemora Reflectorless 29", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PG) | F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MS) | F(CO),
     0},
    {2, 30, L"Pemora Robotic 30", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) |
         F(LP) | F(PCS) | F(TO) | F(HU) | F(INHG) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {2, 31, L"Pemora Station 31", TsListC, F(CV) | F(B1) | F(B2) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 32, L"Pemora Reflectorless 32", TsListC,
     F(CV) | F(B1) | F(B2) | F(NP) | F(SH) | F(PC) | F(PCS) | F(TO) | F(SER) | F(MS), 0},
    {2, 33, L"Pemora Robotic 33", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AA) | F(B1) | F(B2) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) | F(LP) | F(PCS) |
         F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {2, 34, L"Pemora Station 34", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {2, 35, L"Pemora Robotic 35", TsListM | TsListR,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(PG) |
         F(LP) | F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {2, 36, L"N/A", 0,
     F(CV) | F(RB) | F(MO) | F(AT) | F(AA) | F(B1) | F(B2) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PC) | F(LP) |
         F(PCS) | F(TO) | F(HU) | F(SER) | F(MR) | F(MS) | F(CO) | F(TER),
     0},
    {2, 37, L"N/A", 0,
     F(RB) | F(MO) | F(AT) | F(AA) | F(WF) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(LP) | F(PCS) | F(TO) | F(HU) |
         F(WX) | F(MR) | F(LV) | F(WCAM) | F(CO) | F(TER),
     0},
    {2, 38, L"N/A", 0,
     F(RB) | F(MO) | F(AT) | F(AA) | F(B2) | F(WF) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(LP) | F(PCS) | F(TO) |
         F(HU) | F(WOS) | F(MR) | F(LV) | F(WCAM) | F(CO) | F(TER),
     0},
    {5, 0, L"Standard", TsListC, F(CV) | F(B1) | F(PC) | F(TO) | F(INHG) | F(SER), 0},
    {5, 1, L"Reflectorless", TsListC, F(CV) | F(B1) | F(NP) | F(LNP) | F(PC) | F(LP) | F(TO) | F(INHG) | F(SER), 0},
    {5, 2, L"Standard II", TsListC, F(CV) | F(B1) | F(PC) | F(TO) | F(INHG) | F(SER), 0},
    {5, 3, L"Reflectorless II", TsListC, F(CV) | F(B1) | F(NP) | F(LNP) | F(PC) | F(LP) | F(TO) | F(INHG) | F(SER), 0},
    {8, 0, L"Standard", TsListC, F(CV) | F(B1) | F(OCS), 0},
    {9, 0, L"Reflectorless", TsListC, F(CV) | F(B1) | F(NP) | F(OCS) | F(SER), 0},
    {10, 0, L"Robotic Simulator", TsListR,
     F(RB) | F(MO) | F(AT) | F(AA) | F(C3) | F(NP) | F(P360) | F(SH) | F(PCR) | F(PG) | F(LP) | F(PCS) | F(TO) | F(HU) |
         F(MR) | F(CO) | F(TER),
     0},
};

bool has(const TsModelRow& row, ECap c) { return (row.flags & F(c)) != 0; }

bool makerHasModels(int32_t maker) {
    switch (maker) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 8:
    case 9:
    case 10: return true;
    default: return false;
    }
}

// Looks the pair up and reports a pair the catalogue does not know. The report is
// made once per run of identical questions on a thread, as the screens ask a pair
// for many flags in a row; the answers themselves never depend on earlier questions.
const TsModelRow* lookup(int32_t maker, int32_t model) {
    const TsModelRow* row = FindTsModelRow(maker, model);
    if (row) return row;
    thread_local int32_t lastMaker = 11, lastModel = -1;
    if (maker == lastMaker && model == lastModel) return nullptr;
    lastMaker = maker;
    lastModel = model;
    if (!makerHasModels(maker)) zul_AssertFailed("TSSupport", __LINE__, L"unknown instrument maker");
    else if (maker == 2) zul_Log(1, "Unsupported Pemora model=%d", static_cast<int>(model));
    else zul_AssertFailed("TSSupport", __LINE__, L"unknown instrument model");
    return nullptr;
}

bool cap(int32_t maker, int32_t model, ECap c) {
    const TsModelRow* row = lookup(maker, model);
    return row && has(*row, c);
}

} // namespace

const TsModelRow* GetTsModelRows(int& count) {
    count = static_cast<int>(std::size(kRows));
    return kRows;
}

const TsModelRow* FindTsModelRow(int32_t maker, int32_t model) {
    for (const TsModelRow& row : kRows)
        if (row.maker == maker && row.model == model) return &row;
    return nullptr;
}

zul_text::CZulString GetTsMakerName(int32_t maker) {
    static const wchar_t* const names[] = {L"Orvane",  L"Manual Mode", L"Pemora", L"Pentax", L"Nikon",    L"Leica",
                                           L"Trimble", L"Geodimeter",  L"Kelvo",  L"2LS",    L"Simulator"};
    if (maker < 0 || maker >= static_cast<int32_t>(std::size(names))) return L"N/A";
    return names[maker];
}

zul_text::CZulString GetTsLinkName(int32_t linkKind) {
    switch (linkKind) {
    case 10: return L"Cable";
    case 11: return L"Cable w/ Vorin";
    case 12: return L"Cable w/ Vorin Air";
    case 13: return L"Cable w/ Tesk";
    case 14: return L"Cable w/ Tesk Air";
    case 15: return L"Cable w/ Brelo";
    case 16: return L"Cable w/ Brelo Air";
    case 20: return L"Radio";
    case 21: return L"Radio w/ Vorin";
    case 22: return L"Radio w/ Vorin Air";
    case 23: return L"Radio w/ Tesk";
    case 24: return L"Radio w/ Tesk Air";
    case 25: return L"Radio w/ Brelo";
    case 26: return L"Radio w/ Brelo Air";
    case 30: return L"Bluetooth";
    case 31: return L"Bluetooth w/ Vorin";
    case 32: return L"Bluetooth w/ Vorin Air";
    case 33: return L"Bluetooth w/ Tesk";
    case 34: return L"Bluetooth w/ Tesk Air";
    case 35: return L"Bluetooth w/ Brelo";
    case 36: return L"Bluetooth w/ Brelo Air";
    case 40: return L"Vorin";
    case 41: return L"Vorin Air";
    case 42: return L"Tesk";
    case 43: return L"Tesk Air";
    case 44: return L"Cassel";
    case 45: return L"Brelo";
    case 46: return L"Brelo Air";
    case 50: return L"Wifi";
    case 51: return L"Wifi w/ Tesk";
    case 52: return L"Wifi w/ Tesk Air";
    case 53: return L"Wifi w/ Brelo";
    case 54: return L"Wifi w/ Brelo Air";
    case 55: return L"Wifi w/ Cassel";
    default: return L"N/A";
    }
}

zul_text::CZulString GetModelName(int32_t maker, int32_t model) {
    const TsModelRow* row = lookup(maker, model);
    return row ? row->name : L"N/A";
}

TsModelCaps GetModelCaps(int32_t maker, int32_t model) {
    TsModelCaps caps;
    const TsModelRow* row = lookup(maker, model);
    if (!row) return caps;
    caps.name = row->name;
    caps.conventional = has(*row, CV);
    caps.robotic = has(*row, RB);
    caps.digitalLevel = has(*row, DL);
    caps.motorized = has(*row, MO);
    caps.autoTracking = has(*row, AT);
    caps.autoAiming = has(*row, AA);
    caps.bluetooth1 = has(*row, B1);
    caps.bluetooth2 = has(*row, B2);
    caps.vorin = has(*row, VO);
    caps.tesk = has(*row, TE);
    caps.brelo = has(*row, BR);
    caps.radio = has(*row, RA);
    caps.radioVorin = has(*row, RV);
    caps.radioType23 = has(*row, R23);
    caps.radioTesk = has(*row, RT);
    caps.radioBrelo = has(*row, RBR);
    caps.wifi = has(*row, WF);
    caps.cassel1 = has(*row, C1);
    caps.cassel2 = has(*row, C2);
    caps.cassel3 = has(*row, C3);
    caps.nonPrism = has(*row, NP);
    caps.longNonPrism = has(*row, LNP);
    caps.prism360Setting = has(*row, P360);
    caps.sheetTarget = has(*row, SH);
    caps.prismChoiceRobotic = has(*row, PCR);
    caps.prismChoice = has(*row, PC);
    caps.pointGuide = has(*row, PG);
    caps.laserPointer = has(*row, LP);
    caps.pemoraCommands = has(*row, PCS);
    caps.classicCommands = has(*row, OCS);
    caps.temperatureOption = has(*row, TO);
    caps.humidity = has(*row, HU);
    caps.inHgPressure = has(*row, INHG);
    caps.serialSettings = has(*row, SER);
    caps.wifiOptions = has(*row, WOS);
    caps.wifiExtension = has(*row, WX);
    caps.miscSettingRobotic = has(*row, MR);
    caps.miscSetting = has(*row, MS);
    caps.liveVideo = has(*row, LV);
    caps.telescopicCamera = has(*row, TCAM);
    caps.wideAngleCamera = has(*row, WCAM);
    caps.commOption = has(*row, CO);
    caps.wideSearchStep = has(*row, SS);
    caps.trackingEdmRobotic = has(*row, TER);
    caps.trackingEdm = has(*row, TEO);
    caps.wifiOptionMask = row->wifiOptionMask;
    return caps;
}

bool IsModelConventional(int32_t maker, int32_t model) { return cap(maker, model, CV); }
bool IsModelRobotic(int32_t maker, int32_t model) { return cap(maker, model, RB); }
bool IsModelDigitalLevel(int32_t maker, int32_t model) { return cap(maker, model, DL); }
bool IsModelMotorized(int32_t maker, int32_t model) { return cap(maker, model, MO); }
bool HasModelAutoTracking(int32_t maker, int32_t model) { return cap(maker, model, AT); }
bool HasModelAutoAiming(int32_t maker, int32_t model) { return cap(maker, model, AA); }
bool HasModelBluetooth(int32_t maker, int32_t model) {
    const TsModelRow* row = lookup(maker, model);
    return row && (has(*row, B1) || has(*row, B2));
}
bool HasModelVorin(int32_t maker, int32_t model) { return cap(maker, model, VO); }
bool HasModelVorinAir(int32_t maker, int32_t model) { return cap(maker, model, VO); }
bool HasModelTesk(int32_t maker, int32_t model) { return cap(maker, model, TE); }
bool HasModelTeskAir(int32_t maker, int32_t model) { return cap(maker, model, TE); }
bool HasModelBrelo(int32_t maker, int32_t model) { return cap(maker, model, BR); }
bool HasModelBreloAir(int32_t maker, int32_t model) { return cap(maker, model, BR); }
bool HasModelRadio(int32_t maker, int32_t model) {
    const TsModelRow* row = lookup(maker, model);
    return row && (has(*row, RA) || has(*row, R23));
}
bool HasModelRadioVorin(int32_t maker, int32_t model) { return cap(maker, model, RV); }
bool AllowsModelRadioType23(int32_t maker, int32_t model) { return cap(maker, model, R23); }
bool HasModelRadioTesk(int32_t maker, int32_t model) { return cap(maker, model, RT); }
bool HasModelRadioTeskAir(int32_t maker, int32_t model) { return cap(maker, model, RT); }
bool HasModelRadioBrelo(int32_t maker, int32_t model) { return cap(maker, model, RBR); }
bool HasModelRadioBreloAir(int32_t maker, int32_t model) { return cap(maker, model, RBR); }
bool HasModelWifi(int32_t maker, int32_t model) { return cap(maker, model, WF); }
bool HasModelCassel(int32_t maker, int32_t model) {
    const TsModelRow* row = lookup(maker, model);
    return row && (has(*row, C1) || has(*row, C2) || has(*row, C3));
}
bool HasModelNonPrism(int32_t maker, int32_t model) { return cap(maker, model, NP); }
bool HasModelLongNonPrism(int32_t maker, int32_t model) { return cap(maker, model, LNP); }
bool HasModel360PrismSetting(int32_t maker, int32_t model) { return cap(maker, model, P360); }
bool HasModelSheetTarget(int32_t maker, int32_t model) { return cap(maker, model, SH); }
bool HasModelPrismChoiceRobotic(int32_t maker, int32_t model) { return cap(maker, model, PCR); }
bool HasModelPrismChoice(int32_t maker, int32_t model) { return cap(maker, model, PC); }
bool HasModelPointGuide(int32_t maker, int32_t model) { return cap(maker, model, PG); }
bool HasModelLaserPointer(int32_t maker, int32_t model) { return cap(maker, model, LP); }
bool HasModelPemoraCommands(int32_t maker, int32_t model) { return cap(maker, model, PCS); }
bool HasModelClassicCommands(int32_t maker, int32_t model) { return cap(maker, model, OCS); }
bool HasModelTemperatureOption(int32_t maker, int32_t model) { return cap(maker, model, TO); }
bool HasModelHumidity(int32_t maker, int32_t model) { return cap(maker, model, HU); }
bool AcceptsModelInHgPressure(int32_t maker, int32_t model) {
    // Only the second brand's command set needs the unit spelled out; others take inHg.
    const TsModelRow* row = lookup(maker, model);
    if (!row || !has(*row, PCS)) return true;
    return has(*row, INHG);
}
bool HasModelSerialSettings(int32_t maker, int32_t model) { return cap(maker, model, SER); }
bool HasModelWifiOptions(int32_t maker, int32_t model) {
    const TsModelRow* row = lookup(maker, model);
    return row && has(*row, WF) && has(*row, WOS);
}
bool HasModelWifiOption(int32_t maker, int32_t model, int bit) {
    if (bit < 0 || bit > 31) return false;
    const TsModelRow* row = lookup(maker, model);
    return row && has(*row, WF) && has(*row, WOS) && (row->wifiOptionMask & (1u << bit)) != 0;
}
bool HasModelWifiExtension(int32_t maker, int32_t model) {
    const TsModelRow* row = lookup(maker, model);
    return row && has(*row, WF) && has(*row, WX);
}
bool HasModelMiscSettingRobotic(int32_t maker, int32_t model) { return cap(maker, model, MR); }
bool HasModelMiscSetting(int32_t maker, int32_t model) { return cap(maker, model, MS); }
bool IsModelLiveVideo(int32_t maker, int32_t model) { return cap(maker, model, LV); }
bool HasModelLiveVideo(int32_t maker, int32_t model) { return cap(maker, model, LV); }
bool HasModelTelescopicCamera(int32_t maker, int32_t model) { return cap(maker, model, TCAM); }
bool HasModelWideAngleCamera(int32_t maker, int32_t model) { return cap(maker, model, WCAM); }
bool HasModelCommOption(int32_t maker, int32_t model) { return cap(maker, model, CO); }
bool UsesModelWideSearchStep(int32_t maker, int32_t model) { return cap(maker, model, SS); }
bool HasModelTrackingEdmRobotic(int32_t maker, int32_t model) { return cap(maker, model, TER); }
bool HasModelTrackingEdm(int32_t maker, int32_t model) { return cap(maker, model, TEO); }

bool UsesModelRadioType23(int32_t maker, int32_t model, int32_t linkKind, int32_t radioType) {
    return maker == 0 && radioType == 23 && IsRadioLink(linkKind) && AllowsModelRadioType23(maker, model);
}

bool IsLayoutNavigatorModel(int32_t maker, int32_t model) { return maker == 0 && model == 65; }
bool IsRoboticSimulator(int32_t maker, int32_t model) { return maker == 10 && model == 0; }
bool IsMakerOrvane(int32_t maker) { return maker == 0; }
bool IsMakerManual(int32_t maker) { return maker == 1; }
bool IsMakerPemora(int32_t maker) { return maker == 2; }
bool IsMakerPentax(int32_t maker) { return maker == 3; }
bool IsMakerNikon(int32_t maker) { return maker == 4; }
bool IsMakerLeica(int32_t maker) { return maker == 5; }
bool IsMakerTrimble(int32_t maker) { return maker == 6; }
bool IsMakerGeodimeter(int32_t maker) { return maker == 7; }
bool IsMakerKelvo(int32_t maker) { return maker == 8; }
bool IsMaker2LS(int32_t maker) { return maker == 9; }
bool IsMakerSimulator(int32_t maker) { return maker == 10; }

bool IsCableLink(int32_t k) { return k >= 10 && k <= 16; }
bool IsRadioLink(int32_t k) { return k >= 20 && k <= 26; }
bool IsBluetoothLink(int32_t k) { return k >= 30 && k <= 36; }
bool IsLinkWithVorin(int32_t k) {
    switch (k) {
    case 11:
    case 12:
    case 21:
    case 22:
    case 31:
    case 32: return true;
    default: return false;
    }
}
bool IsLinkWithTesk(int32_t k) {
    switch (k) {
    case 13:
    case 14:
    case 23:
    case 24:
    case 33:
    case 34:
    case 51:
    case 52: return true;
    default: return false;
    }
}
bool IsLinkWithBrelo(int32_t k) {
    switch (k) {
    case 15:
    case 16:
    case 25:
    case 26:
    case 35:
    case 36:
    case 53:
    case 54: return true;
    default: return false;
    }
}
bool IsLinkWithRemoteUnit(int32_t k) {
    return IsLinkWithVorin(k) || IsLinkWithTesk(k) || IsLinkWithBrelo(k) || k == 45 || k == 46;
}
bool IsVorinLink(int32_t k) { return k == 40 || k == 41; }
bool IsTeskLink(int32_t k) { return k == 42 || k == 43; }
bool IsBreloLink(int32_t k) { return k == 45 || k == 46; }
bool IsBareVorinOrTeskLink(int32_t k) { return k >= 40 && k <= 43; }
bool IsCasselLink(int32_t k) { return k == 44; }
bool IsWifiCasselLink(int32_t k) { return k == 55; }
