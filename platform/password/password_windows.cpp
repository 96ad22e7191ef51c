#include <windows.h>
// After windows.h: the data protection calls need its types.
#include <dpapi.h>

#include <QByteArray>

#include "platform/password/password.h"
#include "platform/password/sealed_prefix.h"
#include "util/app_error.h"

namespace platform {

namespace {

// The whole sealed line: "{veltrask-sealed-1}dpapi:<base64 of the protected blob>". The
// system's data protection seals with the signed-in user's own key; everything before the
// base64 is passed as its extra entropy, so a blob moved to another version or tag fails
// to open.
constexpr std::string_view kStoreTag = "dpapi";
const std::string kHeader = std::string(kSealedPrefix) + "1}" + std::string(kStoreTag) + ":";

constexpr auto kBase64Options =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

DATA_BLOB blobOf(std::string_view bytes) {
    return {static_cast<DWORD>(bytes.size()),
            reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Takes the bytes out of a blob the system allocated, wiping and freeing it.
util::SecretString takeBlob(DATA_BLOB& blob) {
    util::SecretString bytes(
        std::string_view(reinterpret_cast<const char*>(blob.pbData), blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

}  // namespace

std::string sealPassword(std::string_view plain) {
    if (plain.empty()) return {};
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB entropy = blobOf(kHeader);
    DATA_BLOB out{};
    // No prompt ever: the program runs in the tray, nobody may be there to answer.
    if (!CryptProtectData(&in, L"veltrask", &entropy, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw util::AppError("The password cannot be protected: the system's data protection "
                             "refused (error " + std::to_string(GetLastError()) + ")");
    }
    const util::SecretString sealed = takeBlob(out);
    return kHeader + QByteArray(sealed.data(), static_cast<qsizetype>(sealed.size()))
                         .toBase64(kBase64Options)
                         .toStdString();
}

OpenedPassword openPassword(const std::string& stored) {
    using Status = OpenedPassword::Status;
    if (!stored.starts_with(kSealedPrefix)) return {Status::Plain, stored};
    // Another version, or a value sealed by another system's store, cannot be opened here.
    if (!stored.starts_with(kHeader)) return {Status::CannotOpen, {}};

    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(stored.substr(kHeader.size())),
        kBase64Options | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return {Status::CannotOpen, {}};

    const std::string sealed = decoded.decoded.toStdString();
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB entropy = blobOf(kHeader);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        return {Status::CannotOpen, {}};
    }
    return {Status::Opened, takeBlob(out)};
}

}  // namespace platform
