/* Fake device libraries for the controller detection tests. Their answers come
   from the environment, so one build serves every device a test makes up:
   COREKIT_FAKECAM_NAME   camera device name (unset: no camera found)
   COREKIT_FAKE_I2C_BYTE  third byte of the I2C register read (decimal) */
#include <stdint.h>
#include <stdlib.h>
#include <wchar.h>

__attribute__((visibility("default"))) int GetFirstCameraDriver(wchar_t* buffer) {
    buffer[0] = L'\0';
    const char* name = getenv("COREKIT_FAKECAM_NAME");
    if (!name) return 0;
    size_t i = 0;
    for (; name[i] && i < 259; ++i) buffer[i] = (wchar_t)(unsigned char)name[i];
    buffer[i] = L'\0';
    return 1;
}

__attribute__((visibility("default"))) int DrumlaGetI2CRegister(uint8_t* buffer, uint32_t length, uint32_t address) {
    const char* value = getenv("COREKIT_FAKE_I2C_BYTE");
    if (length < 3 || address != 0x20 || buffer[0] != 0x20) return 0;
    buffer[2] = (uint8_t)(value ? atoi(value) : 0);
    return 1;
}
