// Status codes keep the device's 32-bit width: a failure code is the same bit pattern
// and the same negative number wherever it is stored or compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "baseutil/zul_com.h"
#include "sqlcore/db_file_utils.h"

static_assert(sizeof(HRESULT) == 4, "status codes are 32 bits wide");
static_assert(std::is_signed_v<HRESULT>);
static_assert(std::is_same_v<decltype(SWAUpdate(std::declval<SQLite::CDbConnection&>(),
                                                std::declval<const zul_text::CZulStringT<wchar_t>&>(),
                                                std::declval<const zul_text::CZulStringT<wchar_t>&>(),
                                                std::declval<const zul_text::CZulStringT<wchar_t>&>())),
                             HRESULT>);

TEST(StatusCodes, AreThirtyTwoBitsWithTheDevicesBitPatterns) {
    struct Case {
        HRESULT code;
        uint32_t bits;
        bool failed;
    } const cases[] = {
        {S_OK, 0u, false},
        {S_FALSE, 1u, false},
        {E_FAIL, 0x80004005u, true},
        {E_NOTIMPL, 0x80004001u, true},
        {E_INVALIDARG, 0x80070057u, true},
        {E_OUTOFMEMORY, 0x8007000Eu, true},
        {E_ABORT, 0x80004004u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(static_cast<uint32_t>(c.code), c.bits);
        EXPECT_EQ(FAILED(c.code), c.failed);
        EXPECT_EQ(SUCCEEDED(c.code), !c.failed);
        // Four bytes written little-endian read back as the same code.
        const uint32_t u = static_cast<uint32_t>(c.code);
        const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                        static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        const int32_t back = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                                  uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
        EXPECT_EQ(back, c.code);
    }
    EXPECT_EQ(E_FAIL, -2147467259);
}
