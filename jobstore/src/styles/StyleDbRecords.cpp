#include "jobstore/styles/StyleDbRecords.h"

using namespace zul_serializer;

namespace {

template <class R, EFieldClass C, auto Acc>
constexpr FieldDesc F(int id) {
    return MakeScalarField<R, C, Acc>(id, false, id, "");
}

#define ACC(R, m) \
    +[](R & r) -> auto& { \
        return r.m; \
    }

constexpr FieldDesc kPrismFields[] = {
    F<PrismConstantInfo, EFieldClass::Text, ACC(PrismConstantInfo, Name)>(2),
    F<PrismConstantInfo, EFieldClass::Bool, ACC(PrismConstantInfo, Pemora360Prism)>(3),
    F<PrismConstantInfo, EFieldClass::Bool, ACC(PrismConstantInfo, EnableHybridPositioning)>(4),
    F<PrismConstantInfo, EFieldClass::Double, ACC(PrismConstantInfo, PrismToARP)>(5),
    F<PrismConstantInfo, EFieldClass::Bool, ACC(PrismConstantInfo, isBuiltIn)>(6),
    F<PrismConstantInfo, EFieldClass::Int32, ACC(PrismConstantInfo, Offset10)>(7),
};

using VL = VectorLineCreatePointOptions;
constexpr FieldDesc kVectorLineFields[] = {
    F<VL, EFieldClass::Double, ACC(VL, real1)>(1),     F<VL, EFieldClass::Double, ACC(VL, real2)>(2),
    F<VL, EFieldClass::Int32, ACC(VL, int3)>(3),       F<VL, EFieldClass::Int32, ACC(VL, int4)>(4),
    F<VL, EFieldClass::Bool, ACC(VL, flag5)>(5),       F<VL, EFieldClass::Bool, ACC(VL, flag6)>(6),
    F<VL, EFieldClass::Bool, ACC(VL, flag7)>(7),       F<VL, EFieldClass::Bool, ACC(VL, flag8)>(8),
    F<VL, EFieldClass::Bool, ACC(VL, flag9)>(9),       F<VL, EFieldClass::Bool, ACC(VL, flag10)>(10),
    F<VL, EFieldClass::Bool, ACC(VL, flag11)>(11),     F<VL, EFieldClass::Text, ACC(VL, affixText)>(12),
    F<VL, EFieldClass::Text, ACC(VL, str13)>(13),      F<VL, EFieldClass::Text, ACC(VL, str14)>(14),
    F<VL, EFieldClass::Text, ACC(VL, str15)>(15),      F<VL, EFieldClass::Text, ACC(VL, str16)>(16),
    F<VL, EFieldClass::Int32, ACC(VL, affixMode)>(17), F<VL, EFieldClass::Bool, ACC(VL, flag18)>(18),
};

constexpr FieldDesc kColumnsFields[] = {
    F<ListColumnsSetup, EFieldClass::Text, ACC(ListColumnsSetup, name)>(1),
    F<ListColumnsSetup, EFieldClass::Text, ACC(ListColumnsSetup, columns)>(4),
};

#undef ACC

constexpr RecordTable kPrismTable{"PrismConstantInfo", kPrismFields};
constexpr RecordTable kVectorLineTable{"VectorLineCreatePointOptions", kVectorLineFields};
constexpr RecordTable kColumnsTable{"ListColumnsSetup", kColumnsFields};

} // namespace

void VectorLineCreatePointOptions::resetKeepingTexts() {
    VectorLineCreatePointOptions fresh;
    fresh.affixText = affixText;
    fresh.str13 = str13;
    fresh.str14 = str14;
    fresh.str15 = str15;
    fresh.str16 = str16;
    *this = fresh;
}

const RecordTable& PrismConstantInfoTable() { return kPrismTable; }
const RecordTable& VectorLineCreatePointOptionsTable() { return kVectorLineTable; }
const RecordTable& ListColumnsSetupTable() { return kColumnsTable; }

bool writePrismConstantInfo(const PrismConstantInfo& r, IFieldsStore& s) { return WriteAllFields(kPrismTable, &r, s); }
void readPrismConstantInfo(PrismConstantInfo& r, IFieldsStore& s) { ReadAllFields(kPrismTable, &r, s); }
bool writeVectorLineCreatePointOptions(const VectorLineCreatePointOptions& r, IFieldsStore& s) {
    return WriteAllFields(kVectorLineTable, &r, s);
}
void readVectorLineCreatePointOptions(VectorLineCreatePointOptions& r, IFieldsStore& s) {
    ReadAllFields(kVectorLineTable, &r, s);
}
bool writeListColumnsSetup(const ListColumnsSetup& r, IFieldsStore& s) { return WriteAllFields(kColumnsTable, &r, s); }
void readListColumnsSetup(ListColumnsSetup& r, IFieldsStore& s) { ReadAllFields(kColumnsTable, &r, s); }
