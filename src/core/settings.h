#pragma once
#include <QtGlobal>

// The client's version: shown in the status bar, sent with the log-in and
// compared with the version the database requires.
inline constexpr char app_version[] = "1.0.6.15";
// The application name the middleware server expects at log-in.
inline constexpr char application_name[] = "Pelmora_asta";

// Build-time settings (CMake cache variables); the program keeps no files.
// The middleware's cipher key is not a setting: no cipher is applied.
namespace settings {
inline constexpr char server_address[] = KESTROVA_SERVER_ADDRESS;
static_assert(KESTROVA_SERVER_PORT > 0 && KESTROVA_SERVER_PORT <= 65535, "KESTROVA_SERVER_PORT is not a TCP port");
inline constexpr quint16 server_port = KESTROVA_SERVER_PORT;
inline constexpr char mail_domain[] = KESTROVA_MAIL_DOMAIN; // shown after the account field
inline constexpr char org_name[] = KESTROVA_ORG_NAME;       // printed in report titles
} // namespace settings
