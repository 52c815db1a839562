// The POSIX data protection of the platform interface: values sealed for the user with a
// per-user key.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "depot_client/platform/platform.h"
#include "depot_client/platform/posix_user_files.h"
#include "depot_client/support/md5.h"
#include "depot_client/support/text_ops.h"

namespace depot::platform {

namespace {

// Data protection: a 32-byte random key in <config>/protect.key, created with mode 0600 and
// refused when anyone but its owner could read it. A sealed value is "WFP1", a 16-byte random
// nonce, the bytes enciphered with a keystream of HMAC-MD5(Ke, nonce | block counter), and a
// 16-byte tag HMAC-MD5(Ka, everything before it); Ke and Ka are HMAC-MD5 of the key with
// "encrypt" and "authenticate".
constexpr char kSealMagic[4] = {'W', 'F', 'P', '1'};
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 16;
constexpr int kTagBytes = Md5::kDigestBytes;

void HmacMd5(const std::uint8_t* key, int key_length, const void* data, std::size_t length,
             std::uint8_t out[Md5::kDigestBytes]) {
  std::uint8_t block[64] = {};
  std::memcpy(block, key, static_cast<std::size_t>(key_length));  // keys here are at most 32
  std::uint8_t pad[64];
  for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x36;
  Md5 inner;
  inner.Update(pad, 64);
  inner.Update(data, length);
  std::uint8_t inner_digest[Md5::kDigestBytes];
  inner.Final(inner_digest);
  for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x5c;
  Md5 outer;
  outer.Update(pad, 64);
  outer.Update(inner_digest, sizeof inner_digest);
  outer.Final(out);
}

bool RandomBytes(std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    const ssize_t n = getrandom(out, count, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ProtectionKey(std::uint8_t key[kKeyBytes]) {
  const std::string directory = UserConfigDirectory();
  if (directory.empty() || !MakeDirectories(directory)) return false;
  const std::string path = directory + "/protect.key";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    const bool ok = RandomBytes(key, kKeyBytes) && Write(fd, key, kKeyBytes) == kKeyBytes;
    if (close(fd) != 0 || !ok) {
      unlink(path.c_str());
      return false;
    }
    return true;
  }
  if (errno != EEXIST) return false;
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                       (st.st_mode & 077) == 0 && st.st_size == kKeyBytes;
  const bool ok = trusted && Read(fd, key, kKeyBytes) == kKeyBytes;
  close(fd);
  if (!trusted) errno = EACCES;
  return ok;
}

void SealKeys(const std::uint8_t key[kKeyBytes], std::uint8_t cipher_key[16],
              std::uint8_t tag_key[16]) {
  HmacMd5(key, kKeyBytes, "encrypt", 7, cipher_key);
  HmacMd5(key, kKeyBytes, "authenticate", 12, tag_key);
}

void ApplyKeystream(const std::uint8_t cipher_key[16], const std::uint8_t* nonce, char* bytes,
                    int length) {
  std::uint8_t counter_block[kNonceBytes + 4];
  std::memcpy(counter_block, nonce, kNonceBytes);
  std::uint8_t stream[Md5::kDigestBytes];
  for (int at = 0, block = 0; at < length; ++block) {
    for (int i = 0; i < 4; ++i) {
      counter_block[kNonceBytes + i] = static_cast<std::uint8_t>(block >> (24 - 8 * i));
    }
    HmacMd5(cipher_key, 16, counter_block, sizeof counter_block, stream);
    for (int i = 0; i < Md5::kDigestBytes && at < length; ++i, ++at) {
      bytes[at] = static_cast<char>(bytes[at] ^ stream[i]);
    }
  }
}

}  // namespace

bool ProtectData(TextRef clear, TextBuffer& sealed) {
  std::uint8_t key[kKeyBytes];
  std::uint8_t nonce[kNonceBytes];
  if (!ProtectionKey(key) || !RandomBytes(nonce, sizeof nonce)) return false;
  std::uint8_t cipher_key[16];
  std::uint8_t tag_key[16];
  SealKeys(key, cipher_key, tag_key);
  TextBuffer out;
  out.AppendBytes(kSealMagic, 4);
  out.AppendBytes(reinterpret_cast<const char*>(nonce), kNonceBytes);
  const int body = out.Length();
  out.AppendBuffer(clear);
  ApplyKeystream(cipher_key, nonce, out.Data() + body, clear.length);
  std::uint8_t tag[kTagBytes];
  HmacMd5(tag_key, 16, out.Text(), static_cast<std::size_t>(out.Length()), tag);
  out.AppendBytes(reinterpret_cast<const char*>(tag), kTagBytes);
  sealed.AppendBuffer(out);
  std::memset(key, 0, sizeof key);
  return true;
}

bool UnprotectData(TextRef sealed, TextBuffer& clear) {
  const int header = 4 + kNonceBytes;
  if (sealed.length < header + kTagBytes || std::memcmp(sealed.text, kSealMagic, 4) != 0) {
    errno = EINVAL;
    return false;
  }
  std::uint8_t key[kKeyBytes];
  if (!ProtectionKey(key)) return false;
  std::uint8_t cipher_key[16];
  std::uint8_t tag_key[16];
  SealKeys(key, cipher_key, tag_key);
  std::memset(key, 0, sizeof key);
  const int signed_length = sealed.length - kTagBytes;
  std::uint8_t tag[kTagBytes];
  HmacMd5(tag_key, 16, sealed.text, static_cast<std::size_t>(signed_length), tag);
  unsigned char difference = 0;
  for (int i = 0; i < kTagBytes; ++i) {
    difference |= static_cast<unsigned char>(
        tag[i] ^ static_cast<std::uint8_t>(sealed.text[signed_length + i]));
  }
  if (difference != 0) {
    errno = EACCES;
    return false;
  }
  const int start = clear.Length();
  clear.AppendBytes(sealed.text + header, signed_length - header);
  ApplyKeystream(cipher_key, reinterpret_cast<const std::uint8_t*>(sealed.text + 4),
                 clear.Data() + start, signed_length - header);
  return true;
}

}  // namespace depot::platform
