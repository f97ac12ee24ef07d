// Error numbers of the network client. The transports keep the WinINet numbers and constant
// names that the error texts show; libcurl's failures are mapped onto the nearest of them.
#pragma once

#include <curl/curl.h>

namespace rv {

inline constexpr unsigned long kInetErrorTimeout = 12002;
inline constexpr unsigned long kInetErrorExtended = 12003;
inline constexpr unsigned long kInetErrorInternal = 12004;
inline constexpr unsigned long kInetErrorInvalidUrl = 12005;
inline constexpr unsigned long kInetErrorUnrecognizedScheme = 12006;
inline constexpr unsigned long kInetErrorNameNotResolved = 12007;
inline constexpr unsigned long kInetErrorLoginFailure = 12015;
inline constexpr unsigned long kInetErrorInvalidOperation = 12016;
inline constexpr unsigned long kInetErrorOperationCancelled = 12017;
inline constexpr unsigned long kInetErrorCannotConnect = 12029;
inline constexpr unsigned long kInetErrorConnectionAborted = 12030;
inline constexpr unsigned long kInetErrorConnectionReset = 12031;
inline constexpr unsigned long kInetErrorCertDateInvalid = 12037;
inline constexpr unsigned long kInetErrorCertCnInvalid = 12038;
inline constexpr unsigned long kInetErrorInvalidCa = 12045;
// A TLS failure other than the certificate (outside the named table).
inline constexpr unsigned long kInetErrorSecurityChannel = 12157;
// Not WinINet numbers: the system errors the texts also use.
inline constexpr unsigned long kErrorNotEnoughMemory = 8;
inline constexpr unsigned long kErrorCancelled = 1223;

// The constant name of a WinINet error number as the WinINet header spells it, from the fixed
// table of 12001..12053 (without 12035 and 12051) and 12110..12112; "UNKNOWN ERROR" otherwise.
const char* InetErrorName(unsigned long error);

// The WinINet number nearest to a libcurl failure (a refused connection is 12029).
unsigned long InetErrorFromCurl(CURLcode code);

}  // namespace rv
