// Secret texts (modem PINs, service passwords) are kept in field stores in protected
// form: "ZS1:" and the base64 of a 12-byte nonce, the AES-256-GCM ciphertext of the UTF-8
// text and the 16-byte tag. The key is 32 random bytes in the user's key file, made on
// first use and readable by the user only.
#pragma once

#include "baseutil/zul_string.h"

namespace zul_serializer {

// The key file: "Settings/secrets.key" in the program data folder.
zul_text::CZulString SecretKeyFilePath();

// The protected form of a secret; an empty secret stays empty. False (reported) when
// no key can be had or the encryption fails.
bool ProtectSecret(const zul_text::CZulString& secret, zul_text::CZulString& stored);

// The secret of a stored text. A text without the mark is a secret stored in plain form
// by an older program and is taken as it is. A marked text that cannot be decrypted (other
// user, lost key, damage) gives an empty secret and a report, never the stored text.
zul_text::CZulString UnprotectSecret(const zul_text::CZulString& stored);

bool IsProtectedSecret(const zul_text::CZulString& stored);

} // namespace zul_serializer
