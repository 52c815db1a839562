// The message catalogs of the depot client library: every catalogued message with its code word.
// A code word packs severity (bits 28-31), argument count (24-27), generic code (16-23),
// subsystem (8-15) and sub-code (0-7). The argument count is catalog data and need not match the
// markers of the text. Formats take "%1", "%2" ... markers, filled in order of appearance.
#pragma once

namespace depot {

// Pairs each message text with a packed code word and offers functions that take the word apart.
// The constants are grouped by area in nested namespaces and are handed to
// ErrorReport::AddMessage, after which the arguments for the markers are chained on. Several
// messages share one code word, so a code does not always identify a text. The severity digit uses
// the scale of the Severity enum, where 3 is failed and 4 is fatal.
struct MessageDef {
  // A default entry unpacks to severity 0, the value that marks a report as empty.
  int code = 0;
  const char* format = "";
};

// The mask drops copies of the sign bit that the shift brings in when bit 31 is set. For
// 0x41260313 the five functions give severity 4, argument count 1, generic code 0x26, subsystem 3
// and sub-code 0x13.
constexpr int SeverityOf(int code) { return (code >> 28) & 0xf; }
constexpr int ArgumentCountOf(int code) { return (code >> 24) & 0xf; }
constexpr int GenericOf(int code) { return (code >> 16) & 0xff; }
constexpr int SubsystemOf(int code) { return (code >> 8) & 0xff; }
constexpr int SubCodeOf(int code) { return code & 0xff; }

namespace msg {

namespace settings {
// Being inline, each constant is one object across all sources that include this header.
inline constexpr MessageDef kCantSetRegistry{0x20000100, "Can't set registry on UNIX."};
inline constexpr MessageDef kEnvironmentHidesRegistry{
    0x21000100, "Warning: environment variable hides registry definition of %1."};
// An instance of a count that differs from the text: the digit is 2, yet the format has no marker.
// Code that fills formats has to go by the markers.
inline constexpr MessageDef kCantSaveConfig{0x22000100,
                                            "Can't save in config if QLCONFIG not set."};
}  // namespace settings

namespace os {
// The three markers take the operation, the object and the system's text, in that order.
inline constexpr MessageDef kOsError{0x33210000, "%1: %2: %3"};
inline constexpr MessageDef kNetError{0x33260000, "%1: %2: %3"};
// Has the same code word as kNetError; only the text shows that the error had no known name.
inline constexpr MessageDef kNetUnknownError{0x33260000, "%1: %2: unknown network error %3"};
}  // namespace os

namespace dict {
// The same word, 0x41210100, also belongs to paths::kUnknownSyntax, so comparing codes cannot tell
// the two apart.
inline constexpr MessageDef kRequiredParameter{0x41210100, "Required parameter '%1' not set!"};
}  // namespace dict

namespace paths {
inline constexpr MessageDef kUnknownSyntax{0x41210100,
                                           "Don't know how to translate paths for OS '%1'!"};
}  // namespace paths

namespace dates {
// Severity 3, so a bad date counts as failed and not as fatal.
inline constexpr MessageDef kInvalidDate{0x31010100, "Invalid date '%1'."};
}  // namespace dates

namespace compression {
// All six entries share 0x40210100, fatal with no arguments. GzipStream adds them and returns to
// its caller; ending the process is a separate step, as in ErrorReport::PrintAndExit.
inline constexpr MessageDef kDeflateFailed{0x40210100, "Deflate failed!"};
inline constexpr MessageDef kDeflateEndFailed{0x40210100, "DeflateEnd failed!"};
inline constexpr MessageDef kDeflateInitFailed{0x40210100, "DeflateInit failed!"};
inline constexpr MessageDef kInflateFailed{0x40210100, "Inflate failed!"};
inline constexpr MessageDef kInflateInitFailed{0x40210100, "InflateInit failed!"};
// Raised both for wrong leading bytes and for input that ends within the ten-byte header.
inline constexpr MessageDef kGzipMagicWrong{0x40210100, "Gzip magic header wrong!"};
}  // namespace compression

namespace client {
// A different message from net::kConnectFailed, which has its own code word and names the address
// in an argument; the namespace must be given to pick the right one.
inline constexpr MessageDef kConnectFailed{0x40260800, "Connect to server failed; check $QLPORT."};
inline constexpr MessageDef kFatalClientError{0x40220800, "Fatal client error; disconnecting."};
inline constexpr MessageDef kUnknownFlag{0x30010800, "Unknown flag.  Try ? for help."};
// The entries of this group all have subsystem 8 and sub-code 0, and differ only in severity,
// argument count and generic code. This one reads as severity 3, one argument, generic code 0x22.
inline constexpr MessageDef kCantClobber{0x31220800, "Can't clobber writable file %1"};
inline constexpr MessageDef kCantCreateDirectory{0x31220800, "can't create directory for %1"};
inline constexpr MessageDef kEofReadingTerminal{0x30220800, "EOF reading terminal."};
inline constexpr MessageDef kCantEditType{0x31220800, "%1 - can't edit this type of file!"};
inline constexpr MessageDef kNoMergeProgram{0x30220800,
                                            "No merge program specified with $QLMERGE or $MERGE."};
// Catalogued for other platforms; raised nowhere here.
inline constexpr MessageDef kMacintoshError{0x32220800, "%1 (Macintosh error %2)."};
inline constexpr MessageDef kToolServerRunning{
    0x30220800, "Could not start another ToolServer.  Tool is running under ToolServer."};
inline constexpr MessageDef kToolServerStart{0x30220800, "Could not start ToolServer."};
inline constexpr MessageDef kToolServerCreate{0x30220800,
                                              "Could not create command to send to ToolServer."};
inline constexpr MessageDef kToolServerSend{0x30220800, "Could not send command to ToolServer."};
inline constexpr MessageDef kOutOfMemory{0x40220800, "Out of memory"};
inline constexpr MessageDef kNoApplication{0x40220800, "Could not find application."};
inline constexpr MessageDef kEditorSignature{0x40220800,
                                             "EDITOR_SIGNATURE must be 4 characters exactly."};
}  // namespace client

namespace handles {
// HandleTable passes the handle's name as the argument. Set raises this message, Get the two
// below, and all three carry the same code word.
inline constexpr MessageDef kTooManyHandles{0x41210000, "%1: too many handles!"};
inline constexpr MessageDef kDeletedHandle{0x41210000, "%1: deleted handled!"};
inline constexpr MessageDef kNoSuchHandle{0x41210000, "%1: no such handle!"};
}  // namespace handles

namespace rpc {
// Subsystem 3 is shared with the net group, and the sub-codes of both form one numbering without
// repeats: 0x0a to 0x11 are in net, the others here. A new entry in either group must avoid the
// numbers of both; between 0x01 and 0x14 only 0x04 is unused.
inline constexpr MessageDef kMissingPositional{0x40260305,
                                               "Required positional parameter missing!"};
inline constexpr MessageDef kNotAPeer{0x40260306,
                                      "RpcTransport: partner is not a Quillon client/server."};
inline constexpr MessageDef kConnectExisting{0x40260309, "Can't connect an existing connection!"};
inline constexpr MessageDef kBufferTooBig{0x40260312, "Rpc buffer too big to send!"};
inline constexpr MessageDef kUnregisteredFunction{0x41260313,
                                                  "Internal function '%1' unregistered!"};
inline constexpr MessageDef kUnopenedRpc{0x40260314, "Connection attempt on unopened rpc!"};
// From here to the end of the group the severity is 3, while the entries above have 4.
inline constexpr MessageDef kPartnerClosed{0x30260301,
                                           "Connection with partner closed unexpectedly."};
inline constexpr MessageDef kCantInvoke{0x31260302, "Can't invoke remote operation '%1'."};
inline constexpr MessageDef kListenFailed{0x31260303, "Listen %1 failed."};
inline constexpr MessageDef kOperationFailed{0x31260307, "Operation '%1' failed."};
inline constexpr MessageDef kPartialMessage{0x30260308, "RpcTransport: partial message read"};
}  // namespace rpc

namespace net {
// Every entry of this group is fatal, and the second digit is 1 exactly where the text has a
// marker.
inline constexpr MessageDef kStdioOutbound{0x4026030a, "Can't make outbound connection via stdio."};
inline constexpr MessageDef kAcceptFailed{0x4026030b, "TCP connection accept failed."};
inline constexpr MessageDef kConnectFailed{0x4126030c, "TCP connect to %1 failed."};
inline constexpr MessageDef kHostUnknown{0x4126030d, "%1: host unknown."};
inline constexpr MessageDef kListenFailed{0x4126030e, "TCP listen on %1 failed."};
inline constexpr MessageDef kReceiveFailed{0x4026030f, "TCP receive failed."};
inline constexpr MessageDef kSendFailed{0x40260310, "TCP send failed."};
inline constexpr MessageDef kServiceUnknown{0x41260311, "%1: service unknown."};
}  // namespace net

}  // namespace msg
}  // namespace depot
