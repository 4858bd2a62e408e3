// The store operations of the two survey-style records, under their style field ids.
// Generated from the field lists.
#pragma once

#include <vector>

#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/serializer/SerializerEngine.h"
#include "jobstore/styles/TsSurveyStylePara.h"
#include "jobstore/styles/VezSurveyStylePara.h"

const zul_serializer::RecordTable& VezSurveyStyleParaTable();
bool SerializeToStore(const VezSurveyStylePara& record, IFieldsStore& store);
void DeserializeFromStore(VezSurveyStylePara& record, IFieldsStore& store);
void DeserializeFromStoreKeepingGood(VezSurveyStylePara& record, IFieldsStore& store, std::vector<int>& badIds);
// `known` false (and true returned) for an id no member has.
bool DeserializeFieldFromStore(int id, bool& known, VezSurveyStylePara& record, IFieldsStore& store);

const zul_serializer::RecordTable& TsSurveyStyleParaTable();
bool SerializeToStore(const TsSurveyStylePara& record, IFieldsStore& store);
void DeserializeFromStore(TsSurveyStylePara& record, IFieldsStore& store);
void DeserializeFromStoreKeepingGood(TsSurveyStylePara& record, IFieldsStore& store, std::vector<int>& badIds);
bool DeserializeFieldFromStore(int id, bool& known, TsSurveyStylePara& record, IFieldsStore& store);

// True when every text of the style fits its stored field.
bool StyleTextsFitFields(const VezSurveyStylePara& style);
bool StyleTextsFitFields(const TsSurveyStylePara& style);
