// GUIDs the fake exchange plug-ins of the tests serve, shared by the plug-ins and the tests.
#pragma once

namespace xchgfake {

// Reader: the result is the count of readers made since the library was loaded, so a test
// sees whether a library was reloaded.
constexpr wchar_t kCountingReader[] = L"{FA000001-0000-4000-8000-000000000001}";
// Reader: the result is the decimal number in the input file (-13 without the file).
constexpr wchar_t kFileResultReader[] = L"{FA000002-0000-4000-8000-000000000002}";
// Writer: two objects, one text line each, into the path. The current dataset's name steers
// it: "fail..." cannot open the file, "cancel..." asks for a cancel while writing, "warn..."
// ends with warning 5.
constexpr wchar_t kStepWriter[] = L"{FA000003-0000-4000-8000-000000000003}";
// Both factories give nothing for this one.
constexpr wchar_t kNothing[] = L"{FA000004-0000-4000-8000-000000000004}";
// The drawing format: the reader answers 19 when its thread's stack is exactly 1 MiB, else 5.
constexpr wchar_t kDrawing[] = L"{E1EE3440-4E57-491c-B580-2CC94DFDCD82}";

} // namespace xchgfake
