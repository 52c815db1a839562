// Messages to clients: screen text, HUD and chat text, shakes and fades.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "entity/base_entity.h"
#include "entity/saturating_int.h"
#include "entity/temp_entity.h"
#include "entity/user_messages.h"
#include "entity/util.h"

namespace {

// Sends text, shakes and fades to clients as engine messages. Whatever goes to one entity passes
// through ClientSlot first, which drops receivers that are not network clients. Sending to
// everybody either walks the player slots with ForEachClient or addresses a single message to all.
// Texts are cut before they are written so that a message stays within its limit, and fractional
// times, positions and strengths are turned into 16-bit fixed-point numbers.
constexpr std::size_t kUserMessageLimit = 192;  // bytes of one message that the engine carries
constexpr int kScreenTextFxEffect = 2;          // the effect that also sends its fx time

// The client slot of an entity that can receive messages, else null.
EntitySlot* ClientSlot(CBaseEntity* entity) {
  if (!entity || !entity->IsNetworkClient()) return nullptr;
  return entity->Slot();
}

// Writes the texts, each with its terminator, after header bytes already written, cutting them
// at their ends (first come, first served) so that the whole message fits what the engine carries.
void WriteTextsWithin(std::size_t header_bytes, std::initializer_list<const char*> texts) {
  std::size_t terminators = 0;
  for (const char* text : texts) terminators += text ? 1 : 0;
  // The terminators are set aside first, so that a text cut to nothing still gets its own. With
  // one header byte and two texts, 192 - 1 - 2 = 189 bytes are shared: a first text of 150 leaves
  // 39 for the second. The subtraction is unsigned, so header and terminators together must not
  // exceed the limit.
  std::size_t room = kUserMessageLimit - header_bytes - terminators;
  for (const char* text : texts) {
    // A null text writes nothing at all, while an empty one still writes its terminator.
    if (!text) continue;
    std::size_t length = std::min(std::strlen(text), room);
    room -= length;
    // Large enough, because at least one terminator has been taken off the room before any text is
    // copied.
    char cut[kUserMessageLimit];
    std::memcpy(cut, text, length);
    cut[length] = 0;
    g_engine.WriteString(cut);
  }
}

void WriteTextArguments(const char* text, const char* arg1, const char* arg2, const char* arg3,
                        const char* arg4) {
  // The 1 is the destination byte that the caller has already written. A null main text becomes an
  // empty string, so that a string always follows that byte. Null arguments are left out, so a
  // later argument moves up into their place.
  WriteTextsWithin(1, {text ? text : "", arg1, arg2, arg3, arg4});
}

template <typename Send>
void ForEachClient(Send send) {
  // Client slots start at 1, since 0 is the world, and max_clients itself is included. An object
  // found here need not be a network client; the send functions check that through ClientSlot.
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    if (CBaseEntity* player = UTIL_PlayerInSlot(i)) send(player);
  }
}

}  // namespace

// Both clamp before converting, so that values beyond the integers (map keys can give any) still
// saturate; a NaN gives 0.
int UTIL_FixedUnsigned16(float value, float scale) {
  float scaled = std::trunc(value * scale);
  // Must come before the clamp, which would let a NaN through to a conversion that has no defined
  // result.
  if (std::isnan(scaled)) return 0;
  // With scale 256, 1.5 gives 384, 300 is held at 65535 and any negative value gives 0.
  return int(std::clamp(scaled, 0.0f, 65535.0f));
}

int UTIL_FixedSigned16(float value, float scale) {
  float scaled = std::trunc(value * scale);
  if (std::isnan(scaled)) return 0;
  return int(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Returns 1 when the message was sent and 0 when the entity cannot receive it. The text must not
// be null, as its length is taken directly.
int UTIL_SendScreenText(CBaseEntity* entity, const HudTextParms& parms, const char* text) {
  EntitySlot* client = ClientSlot(entity);
  if (!client) return 0;
  char cut[kScreenTextLimit + 1];
  std::size_t length = std::strlen(text);
  if (length > kScreenTextLimit) length = kScreenTextLimit;
  std::memcpy(cut, text, length);
  cut[length] = 0;

  g_engine.MessageBegin(kMsgOne, kMsgTempEntity, nullptr, client);
  g_engine.WriteByte(kTeScreenText);
  g_engine.WriteByte(parms.channel & 0xFF);
  // Thirteen bits hold the fraction: 0.5 is sent as 4096 and -1 as -8192. Positions from 4 upward
  // saturate.
  g_engine.WriteShort(UTIL_FixedSigned16(parms.x, 1 << 13));
  g_engine.WriteShort(UTIL_FixedSigned16(parms.y, 1 << 13));
  g_engine.WriteByte(parms.effect);
  // The whole first colour goes before the second, each as red, green, blue and alpha.
  for (int c : {parms.r1, parms.g1, parms.b1, parms.a1, parms.r2, parms.g2, parms.b2, parms.a2}) {
    g_engine.WriteByte(c);
  }
  // Times have eight bits of fraction, so 1.5 is sent as 384 and anything from 256 up as 65535.
  g_engine.WriteShort(UTIL_FixedUnsigned16(parms.fadeinTime, 1 << 8));
  g_engine.WriteShort(UTIL_FixedUnsigned16(parms.fadeoutTime, 1 << 8));
  g_engine.WriteShort(UTIL_FixedUnsigned16(parms.holdTime, 1 << 8));
  // The reader learns from the effect byte above whether this field is present, so it may be
  // written for that effect only.
  if (parms.effect == kScreenTextFxEffect) {
    g_engine.WriteShort(UTIL_FixedUnsigned16(parms.fxTime, 1 << 8));
  }
  g_engine.WriteString(cut);
  g_engine.MessageEnd();
  return 1;
}

void UTIL_SendScreenTextAll(const HudTextParms& parms, const char* text) {
  ForEachClient([&](CBaseEntity* player) { UTIL_SendScreenText(player, parms, text); });
}

void UTIL_SendHudText(const char* text, CBaseEntity* entity) {
  EntitySlot* client = ClientSlot(entity);
  if (!client) return;
  g_engine.MessageBegin(kMsgOne, UserMessageId("HudText"), nullptr, client);
  // No header byte comes before the text here, unlike in the chat and TextMsg messages.
  WriteTextsWithin(0, {text ? text : ""});
  g_engine.MessageEnd();
}

void UTIL_SendHudTextAll(const char* text) {
  ForEachClient([&](CBaseEntity* player) { UTIL_SendHudText(text, player); });
}

void UTIL_SendTextMsgAll(int destination, const char* text, const char* arg1, const char* arg2,
                         const char* arg3, const char* arg4) {
  g_engine.MessageBegin(kMsgAll, UserMessageId("TextMsg"), nullptr, nullptr);
  g_engine.WriteByte(destination);
  WriteTextArguments(text, arg1, arg2, arg3, arg4);
  g_engine.MessageEnd();
}

void UTIL_ClientPrint(EntityVars* client, int destination, const char* text, const char* arg1,
                      const char* arg2, const char* arg3, const char* arg4) {
  EntitySlot* slot = ClientSlot(CBaseEntity::Instance(client));
  if (!slot) return;
  g_engine.MessageBegin(kMsgOne, UserMessageId("TextMsg"), nullptr, slot);
  g_engine.WriteByte(destination);
  WriteTextArguments(text, arg1, arg2, arg3, arg4);
  g_engine.MessageEnd();
}

void UTIL_SendSayText(const char* text, CBaseEntity* entity) {
  EntitySlot* client = ClientSlot(entity);
  if (!client) return;
  g_engine.MessageBegin(kMsgOne, UserMessageId("SayText"), nullptr, client);
  // The receiver's own index goes out here, while UTIL_SendSayTextAll sends the sender's, or 0
  // when there is none.
  g_engine.WriteByte(entity->EntityIndex());
  WriteTextsWithin(1, {text ? text : ""});
  g_engine.MessageEnd();
}

void UTIL_SendSayTextAll(const char* text, CBaseEntity* sender) {
  g_engine.MessageBegin(kMsgAll, UserMessageId("SayText"), nullptr, nullptr);
  g_engine.WriteByte(sender ? sender->EntityIndex() : 0);
  WriteTextsWithin(1, {text ? text : ""});
  g_engine.MessageEnd();
}

// A radius of 0 or less switches the distance test off, and the centre then has no effect.
void UTIL_ShakeScreens(Vec3 centre, float amplitude, float frequency, float duration,
                       float radius) {
  if (amplitude == 0) return;
  ForEachClient([&](CBaseEntity* player) {
    EntitySlot* client = ClientSlot(player);
    // Players who are not standing on the ground are not shaken.
    if (!client || !(player->m_pVars->flags & kFlagOnGround)) return;
    // Written as a negated "less than", so a player exactly at the radius is left out, and so is
    // one whose distance is NaN.
    if (radius > 0 && !((player->m_pVars->origin - centre).Length() < radius)) return;
    g_engine.MessageBegin(kMsgOne, UserMessageId("ScreenShake"), nullptr, client);
    // Duration goes before frequency, unlike in the parameter list. Amplitude and duration have
    // twelve bits of fraction and saturate from 16 up; frequency has eight and saturates from 256
    // up.
    g_engine.WriteShort(UTIL_FixedUnsigned16(amplitude, 1 << 12));
    g_engine.WriteShort(UTIL_FixedUnsigned16(duration, 1 << 12));
    g_engine.WriteShort(UTIL_FixedUnsigned16(frequency, 1 << 8));
    g_engine.MessageEnd();
  });
}

void UTIL_ShakeAllScreens(Vec3 centre, float amplitude, float frequency, float duration) {
  UTIL_ShakeScreens(centre, amplitude, frequency, duration, 0);
}

void UTIL_SendScreenFade(const ScreenFadeParms& fade, CBaseEntity* entity) {
  EntitySlot* client = ClientSlot(entity);
  if (!client) return;
  g_engine.MessageBegin(kMsgOne, UserMessageId("ScreenFade"), nullptr, client);
  g_engine.WriteShort(fade.duration);
  g_engine.WriteShort(fade.holdTime);
  g_engine.WriteShort(fade.fadeFlags);
  g_engine.WriteByte(fade.r);
  g_engine.WriteByte(fade.g);
  g_engine.WriteByte(fade.b);
  g_engine.WriteByte(fade.a);
  g_engine.MessageEnd();
}

ScreenFadeParms UTIL_BuildScreenFade(Vec3 colour, float fade_time, float hold_time, int alpha,
                                     int flags) {
  ScreenFadeParms fade;
  // A time of 2 becomes 8192, and 16 or more becomes 65535. The result already fits 16 bits, so
  // the cast loses nothing.
  fade.duration = std::uint16_t(UTIL_FixedUnsigned16(fade_time, 1 << 12));
  fade.holdTime = std::uint16_t(UTIL_FixedUnsigned16(hold_time, 1 << 12));
  fade.fadeFlags = std::int16_t(flags);
  fade.r = std::uint8_t(SaturatingInt(colour.x));
  fade.g = std::uint8_t(SaturatingInt(colour.y));
  fade.b = std::uint8_t(SaturatingInt(colour.z));
  // Alpha must lie in 0 to 255, since the cast keeps only the low eight bits: 256 would become 0.
  fade.a = std::uint8_t(alpha);
  return fade;
}

void UTIL_FadeAllScreens(Vec3 colour, float fade_time, float hold_time, int alpha, int flags) {
  // Built once, so that every player gets the same fade.
  ScreenFadeParms fade = UTIL_BuildScreenFade(colour, fade_time, hold_time, alpha, flags);
  ForEachClient([&](CBaseEntity* player) { UTIL_SendScreenFade(fade, player); });
}

void UTIL_FadeScreen(CBaseEntity* entity, Vec3 colour, float fade_time, float hold_time, int alpha,
                     int flags) {
  UTIL_SendScreenFade(UTIL_BuildScreenFade(colour, fade_time, hold_time, alpha, flags), entity);
}
