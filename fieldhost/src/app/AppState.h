// The application's default records for the menu rules and the state the rules read.
#pragma once

struct MenuRuleState;
class DezJobOptions;
class VezSurveyStylePara;
class TsSurveyStylePara;

// Made with their defaults on first request, kept until the process ends; null after a
// reported failure.
DezJobOptions* GetDefaultJobOptions();
VezSurveyStylePara* GetDefaultVezStyle();
TsSurveyStylePara* GetDefaultTsStyle();
unsigned char* GetDefaultCoordDisplay();

// Menu type, edition, open job, gear connection and the two survey styles, as of now.
MenuRuleState CollectMenuRuleState();
