/*
 * Builds the store page's address from two settings and opens it in the browser. The host is
 * checked and the package identifier is encoded before they are joined, so neither can change the
 * shape of the address. A refused host gives an empty string, which open() takes as the sign to
 * log and stop.
 */
#include "screens/StorePage.h"

#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/trace.h"

namespace store_page {

namespace {
constexpr const char* kPath = "/store/apps/details";

bool isLetterOrDigit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
}  // namespace

std::string encodeQueryValue(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte above 127 cannot give a negative index into `hex`. A space, 0x20,
  // splits into 2 and 0 and becomes %20.
  for (unsigned char c : value) {
    if (isLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool isPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  size_t colon = host.find(':');
  std::string name = host.substr(0, colon);
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  for (unsigned char c : name)
    if (!(isLetterOrDigit(c) || c == '-' || c == '.')) return false;
  // A second colon falls into the port part and fails the digit test.
  if (colon != std::string::npos) {
    std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (unsigned char c : port)
      if (!(c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string buildUrl(const std::string& host, const std::string& appId) {
  if (!isPlainHost(host)) return "";
  return "https://" + host + kPath + "?id=" + encodeQueryValue(appId);
}

std::string url() { return buildUrl(GameManagerTarvex::store_host(), GameManagerTarvex::app_package_id()); }

void open() {
  std::string u = url();
  if (u.empty()) {
    debugLog("store page: the store_host setting is not a plain host name; nothing opened");
    return;
  }
  Engine::current().browser().openUrl(u);
}

}  // namespace store_page
