// Bringing an optical style into agreement with its instrument, maker by maker and kind by
// kind; each step changes the style in place and reports nothing.
#pragma once

#include <cstdint>

#include "jobstore/styles/TsSurveyStylePara.h"

void adjustToInstrument(TsSurveyStylePara& s);
void adjustForOrvane(TsSurveyStylePara& s);
void adjustForPemora(TsSurveyStylePara& s);
void adjustForLeica(TsSurveyStylePara& s);
void adjustForManual(TsSurveyStylePara& s);
void adjustForNikon(TsSurveyStylePara& s);
void adjustForPentax(TsSurveyStylePara& s);
void adjustForTrimbleOrGeodimeter(TsSurveyStylePara& s);
void adjustOrvaneRobotic(TsSurveyStylePara& s);
void adjustOrvaneMotorized(TsSurveyStylePara& s);
void adjustOrvaneConventional(TsSurveyStylePara& s);
void adjustOrvaneLevel(TsSurveyStylePara& s);
void adjustOrvaneSerial(TsSurveyStylePara& s);
void adjustPemoraRobotic(TsSurveyStylePara& s);
void adjustPemoraMotorized(TsSurveyStylePara& s);
void adjustPemoraConventional(TsSurveyStylePara& s);
void adjustPemoraLevel(TsSurveyStylePara& s);
void adjustPemoraLinkAndSerial(TsSurveyStylePara& s);
// The value brought to the nearest multiple of the model's search step (a tie goes down).
double snapToSearchStep(int32_t maker, int32_t model, double value);

namespace zul_styles {
// The service switch that unhides the live-video layout navigator models: "ShowPyl200i" in
// section "Settings" of "debug_mode.ini" in the program folder, read once per process.
bool LiveVideoNavigatorUnhidden();
// Tests: -1 reads the file again on the next call, 0 or 1 fixes the answer.
void SetLiveVideoNavigatorUnhidden(int value);
} // namespace zul_styles
