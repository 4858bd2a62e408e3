// Small records of the styles database kept with their own local field ids: the user's
// prisms (field rows), the options for points along vector lines (field rows) and the
// column setups of the point lists (one blob).
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/serializer/SerializerEngine.h"
#include "jobstore/styles/PrismConstantInfo.h"

struct VectorLineCreatePointOptions {
    double real1 = 1.0;
    double real2 = 1.0;
    int32_t int3 = 1;
    int32_t int4 = 1;
    bool flag5 = false;
    bool flag6 = false;
    bool flag7 = false;
    bool flag8 = false;
    bool flag9 = false;
    bool flag10 = false;
    bool flag11 = true;
    zul_text::CZulString affixText; // "FL" is shown when empty
    zul_text::CZulString str13;
    zul_text::CZulString str14;
    zul_text::CZulString str15;
    zul_text::CZulString str16;
    int32_t affixMode = 0; // 0 none, 1 suffix, 2 prefix
    bool flag18 = false;

    // The loader's reset: every member but the texts.
    void resetKeepingTexts();
    friend bool operator==(const VectorLineCreatePointOptions&, const VectorLineCreatePointOptions&) = default;
};

struct ListColumnsSetup {
    zul_text::CZulString name = L"PtrosterColumns";
    zul_text::CZulString columns;

    void setDefaults() { *this = ListColumnsSetup(); }
    friend bool operator==(const ListColumnsSetup&, const ListColumnsSetup&) = default;
};

const zul_serializer::RecordTable& PrismConstantInfoTable();
const zul_serializer::RecordTable& VectorLineCreatePointOptionsTable();
const zul_serializer::RecordTable& ListColumnsSetupTable();

// Writers are all-or-nothing; readers leave members of missing fields alone and throw
// IFieldsStore::baddata_exception on a field of another type.
bool writePrismConstantInfo(const PrismConstantInfo& record, IFieldsStore& store);
void readPrismConstantInfo(PrismConstantInfo& record, IFieldsStore& store);
bool writeVectorLineCreatePointOptions(const VectorLineCreatePointOptions& record, IFieldsStore& store);
void readVectorLineCreatePointOptions(VectorLineCreatePointOptions& record, IFieldsStore& store);
bool writeListColumnsSetup(const ListColumnsSetup& record, IFieldsStore& store);
void readListColumnsSetup(ListColumnsSetup& record, IFieldsStore& store);
