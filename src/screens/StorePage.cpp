#include "screens/StorePage.h"

#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/trace.h"

namespace store_page {

namespace {
/// Used when the settings file does not name them.
constexpr const char* kDefaultHost = "play.google.com";
constexpr const char* kDefaultAppId = "com.pinfall.game";
constexpr const char* kPath = "/store/apps/details";

struct Settings {
  std::string host = kDefaultHost;
  std::string appId = kDefaultAppId;
};

Settings readSettings() {
  Settings s;
  const auto file = Engine::current().config().assetsDir / "settings" / "game.json";
  std::ifstream in(file);
  if (!in) return s;
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    debugLog("store page: " + file.string() + " is not a JSON object; using the built-in page");
    return s;
  }
  if (auto it = j.find("store_host"); it != j.end() && it->is_string()) s.host = *it;
  if (auto it = j.find("store_app_id"); it != j.end() && it->is_string()) s.appId = *it;
  return s;
}
}  // namespace

std::string encodeQueryValue(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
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
    if (!(std::isalnum(c) || c == '-' || c == '.')) return false;
  if (colon != std::string::npos) {
    std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (unsigned char c : port)
      if (!std::isdigit(c)) return false;
  }
  return true;
}

std::string buildUrl(const std::string& host, const std::string& appId) {
  if (!isPlainHost(host)) return "";
  return "https://" + host + kPath + "?id=" + encodeQueryValue(appId);
}

std::string url() {
  Settings s = readSettings();
  return buildUrl(s.host, s.appId);
}

void open() {
  std::string u = url();
  if (u.empty()) {
    debugLog("store page: the store_host setting is not a plain host name; nothing opened");
    return;
  }
  Engine::current().browser().openUrl(u);
}

}  // namespace store_page
