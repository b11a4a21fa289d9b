// The app's page in the phone's store, opened by the rate buttons of the menu and the panels.
// Its host and the app's package identifier are settings (GameManagerTarvex::store_host(),
// app_package_id(), from assets/settings/game.json).
#pragma once
#include <string>

namespace store_page {

/// https://<host>/store/apps/details?id=<package>, the package percent-encoded. Empty when the
/// host setting is not a plain host name (it is never allowed to smuggle a path or a scheme in).
std::string url();
/// Opens the page in the platform's browser; does nothing (but log) when the settings are unusable.
void open();

/// Percent-encodes a query value: every byte but A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string encodeQueryValue(const std::string& value);
/// A host name with an optional port: letters, digits, '-', '.', and ":<digits>".
bool isPlainHost(const std::string& host);
/// The URL for explicit settings (what url() builds from the settings file).
std::string buildUrl(const std::string& host, const std::string& appId);

}  // namespace store_page
