#include <gtest/gtest.h>

#include "corekit/zul_loader.h"
#include "out_test_util.h"
#include "outwriters/GGAGenerator.h"
#include "outwriters/RW5Generator.h"
#include "outwriters/RawDataGenerators.h"

namespace {

// The callers that load the library by name (the job entry points and the receiver link)
// reach the factories by their plain names.
template <class F>
F* Factory(zul_util::ZulModule& module, const wchar_t* name) {
    F* function = nullptr;
    EXPECT_TRUE(LoadExplicitFunction(module, function, name, L"outwriters.dll")) << name;
    return function;
}

TEST(OutwritersByName, RW5GeneratorWorksAndIsDeletedByItsCaller) {
    zul_util::ZulModule module = nullptr;
    using Create = RW5Generator*(TIEJobEnvironment*, int, bool, bool);
    Create* create = Factory<Create>(module, L"CreateRW5Generator");
    ASSERT_NE(create, nullptr);
    TIEJobEnvironment env = MakeEnvironment(kMeters, kGon);
    RW5Generator* gen = create(&env, 0, false, false);
    ASSERT_NE(gen, nullptr);
    CZulString application, job, mode, out;
    gen->GetHeaderRecords(application, job, mode);
    EXPECT_EQ(mode, L"MO,AD0,UN1,SF1.0,EC0,EO0.0,AU1\r\n");
    gen->GetOccupyRecord(out, L"", L"12", L"CP", 1000.0, 2000.0, 100.0, 1.5);
    EXPECT_EQ(out, L"OC,OP12,N 1000.000,E 2000.000,EL100.000,--CP\r\n");
    delete gen;
    zul_util::FreeLibraryHandle(module);
}

TEST(OutwritersByName, EveryFactoryIsExported) {
    const wchar_t* const names[] = {L"CreateHrn5RawDataGenerator", L"CreateApaSimaRawDataGenerator",
                                    L"CreateRvn6RawDataGenerator", L"CreateHrn6Rvn7RawDataGenerator",
                                    L"CreateGGAGenerator",         L"CreateRW5Generator",
                                    L"CreatePlqRawGenerator"};
    for (const wchar_t* name : names) {
        zul_util::ZulModule module = nullptr;
        EXPECT_NE(Factory<void()>(module, name), nullptr);
        if (module) zul_util::FreeLibraryHandle(module);
    }
}

TEST(OutwritersByName, EntryPointsFormat0To2AndTheReceiverLink) {
    zul_util::ZulModule module = nullptr;
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    using CreateOne = Hrn5RawDataGenerator*(TIEJobEnvironment*);
    using CreateLines = Hrn6Rvn7RawDataGenerator*(TIEJobEnvironment*, int, bool);
    Hrn5RawDataGenerator* hrn5 = Factory<CreateOne>(module, L"CreateHrn5RawDataGenerator")(&env);
    zul_util::FreeLibraryHandle(module);
    Hrn5RawDataGenerator* rvn6 = Factory<CreateOne>(module, L"CreateRvn6RawDataGenerator")(&env);
    zul_util::FreeLibraryHandle(module);
    Hrn5RawDataGenerator* lines = Factory<CreateLines>(module, L"CreateHrn6Rvn7RawDataGenerator")(&env, 0, false);
    zul_util::FreeLibraryHandle(module);
    CZulString a, b, c;
    hrn5->MakeObservationRecord(a, L"1", 9, 1.0, 0, 0, L"", 0);
    rvn6->MakeObservationRecord(b, L"1", 9, 1.0, 0, 0, L"", 0);
    lines->MakeStationRecord(c, L"1", L"", 1.0);
    EXPECT_EQ(a, L"+1_ a+0010000d_ b3600000d_ c+00000000m_*_,0.000_");
    EXPECT_EQ(b, L"+1_ D+00001000m000_*_,0.0000_");
    EXPECT_EQ(c, L"STN     1,1.000,\r\n");
    delete hrn5;
    delete rvn6;
    delete lines;
    using CreateGGA = GGAGenerator*();
    GGAGenerator* gga = Factory<CreateGGA>(module, L"CreateGGAGenerator")();
    zul_text::CZulStringA sentence;
    EXPECT_TRUE(gga->MakeSentence(sentence, true, 0, 0, 0, 0.0, 0.0, 0.0, 0, 1, 0.0, -1, -1));
    EXPECT_EQ(sentence.Left(7), "$GPGGA,");
    delete gga;
    zul_util::FreeLibraryHandle(module);
}

} // namespace
