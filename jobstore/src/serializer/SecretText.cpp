#include "jobstore/serializer/SecretText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"

namespace zul_serializer {

namespace {

constexpr const char* kSource = "SecretText";
constexpr wchar_t kMark[] = L"ZS1:";
constexpr size_t kMarkLength = 4;
constexpr size_t kKeyBytes = 32, kNonceBytes = 12, kTagBytes = 16;
using Key = std::array<unsigned char, kKeyBytes>;

bool ReadAll(int fd, unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put <= 0) {
            if (put < 0 && errno == EINTR) continue;
            return false;
        }
        p += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

// Reads the user's key, making it first when there is none.
bool LoadKey(Key& key) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    const zul_text::CZulString path = SecretKeyFilePath();
    std::string fsPath;
    if (!zul_util::MapDevicePath(path, fsPath)) return false;
    int fd = ::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        zul_util::CreateDirectory(zul_util::GetParentFolder(path));
        Key fresh;
        if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) {
            zul_AssertFailed(kSource, __LINE__, L"no random bytes for the secret key");
            return false;
        }
        const std::string temp = fsPath + ".new";
        int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (out < 0) {
            zul_AssertFailed(kSource, __LINE__, L"secret key file cannot be made");
            return false;
        }
        const bool written = WriteAll(out, fresh.data(), fresh.size()) && ::fsync(out) == 0;
        ::close(out);
        // link() keeps a key another process made meanwhile; both then read the same one.
        if (!written || (::link(temp.c_str(), fsPath.c_str()) != 0 && errno != EEXIST)) {
            ::unlink(temp.c_str());
            zul_AssertFailed(kSource, __LINE__, L"secret key file cannot be made");
            return false;
        }
        ::unlink(temp.c_str());
        fd = ::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        zul_AssertFailed(kSource, __LINE__, L"secret key file cannot be opened");
        return false;
    }
    unsigned char extra = 0;
    const bool ok = ReadAll(fd, key.data(), key.size()) && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"secret key file is damaged");
    return ok;
}

std::string Base64Encode(const std::vector<unsigned char>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool Base64Decode(const std::string& text, std::vector<unsigned char>& bytes) {
    if (text.empty() || text.size() % 4 != 0) return false;
    bytes.assign(text.size() / 4 * 3, 0);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return false;
    size_t length = static_cast<size_t>(n);
    if (text[text.size() - 1] == '=') --length;
    if (text[text.size() - 2] == '=') --length;
    bytes.resize(length);
    return true;
}

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

zul_text::CZulString SecretKeyFilePath() {
    // Beside the other per-user settings of the program.
    zul_text::CZulString folder;
    return zul_util::JoinPath(GetFieldSettingsFolder(folder), L"secrets.key");
}

bool IsProtectedSecret(const zul_text::CZulString& stored) { return stored.str().compare(0, kMarkLength, kMark) == 0; }

bool ProtectSecret(const zul_text::CZulString& secret, zul_text::CZulString& stored) {
    if (secret.str().empty()) {
        stored = zul_text::CZulString();
        return true;
    }
    Key key;
    if (!LoadKey(key)) return false;
    const zul_text::CZulStringA utf8 = zul_text::ToUtf8(secret);
    const std::string plain(utf8.c_str(), utf8.str().size());
    std::vector<unsigned char> blob(kNonceBytes + plain.size() + kTagBytes);
    if (RAND_bytes(blob.data(), static_cast<int>(kNonceBytes)) != 1) {
        zul_AssertFailed(kSource, __LINE__, L"no random bytes for the nonce");
        return false;
    }
    CipherContext c;
    int len = 0;
    bool ok =
        c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob.data()) == 1 &&
        EVP_EncryptUpdate(c.ctx, blob.data() + kNonceBytes, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(c.ctx, blob.data() + kNonceBytes + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            blob.data() + kNonceBytes + plain.size()) == 1;
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"secret text could not be protected");
        return false;
    }
    zul_text::CZulString text(kMark);
    text += zul_text::FromUtf8(Base64Encode(blob));
    stored = text;
    return true;
}

zul_text::CZulString UnprotectSecret(const zul_text::CZulString& stored) {
    if (!IsProtectedSecret(stored)) return stored;
    std::vector<unsigned char> blob;
    const zul_text::CZulStringA body = zul_text::ToUtf8(zul_text::CZulString(stored.str().substr(kMarkLength).c_str()));
    Key key;
    if (!Base64Decode(std::string(body.c_str(), body.str().size()), blob) || blob.size() < kNonceBytes + kTagBytes ||
        !LoadKey(key)) {
        zul_AssertFailed(kSource, __LINE__, L"protected secret cannot be read; taken as empty");
        return zul_text::CZulString();
    }
    const size_t cipherBytes = blob.size() - kNonceBytes - kTagBytes;
    std::string plain(cipherBytes, '\0');
    CipherContext c;
    int len = 0;
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob.data()) == 1 &&
              EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, blob.data() + kNonceBytes,
                                static_cast<int>(cipherBytes)) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                  blob.data() + kNonceBytes + cipherBytes) == 1 &&
              EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"protected secret cannot be decrypted; taken as empty");
        return zul_text::CZulString();
    }
    return zul_text::FromUtf8(plain);
}

} // namespace zul_serializer
