/*
 * Turns the argument list into a HallOptions and stops at the first mistake, which it puts into
 * the error string. ParseHallOptions walks the arguments once, passing numeric values and the port
 * through Number, which checks syntax and range together. What must be given depends on the whole
 * line, so that is judged only after the loop. Options that were not given keep the defaults of
 * HallOptions and HallSettings.
 */
#include "hall/hall_options.hpp"

#include <charconv>
#include <string_view>

namespace hk {

namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "80x" gives 80 with ptr at the x and is refused. Leading spaces and a plus sign are refused too,
// and a value too big for 64 bits comes back in ec.
std::optional<std::int64_t> Number(std::string_view text, std::int64_t least, std::int64_t most) {
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < least ||
      value > most) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string HallUsage() {
  return "usage: holvikiituri-hall --listen HOST:PORT --store STORE [--site DIR]\n"
         "                         [--runs-per-minute N] [--workers N]\n"
         "                         [--header-seconds N] [--body-seconds N]\n"
         "       holvikiituri-hall --store STORE --remove ID\n"
         "STORE is sqlite:PATH or a PostgreSQL URI (postgresql://...). A request's headers must\n"
         "come within --header-seconds (10) and its body within --body-seconds (30) more.\n";
}

std::optional<HallOptions> ParseHallOptions(int argc, char** argv, std::string& error) {
  HallOptions o;
  bool listen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    // From here on an argument needs a value after it, so the two flags above must be handled
    // first. An unknown option with a word after it takes that word too, and is refused at the end
    // of the chain.
    if (i + 1 >= argc) {
      error = arg.substr(0, 2) == "--" ? std::string(arg) + " needs a value"
                                       : "unknown argument " + std::string(arg);
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    if (arg == "--listen") {
      // The last colon divides host from port, as an IPv6 host has colons of its own: "[::1]:8090"
      // gives "[::1]" and "8090".
      const std::size_t colon = value.rfind(':');
      if (colon == std::string_view::npos || colon == 0 ||
          !Number(value.substr(colon + 1), 0, 65535)) {
        error = "--listen takes HOST:PORT, not " + std::string(value);
        return std::nullopt;
      }
      std::string_view host = value.substr(0, colon);
      // [::1]:8090
      if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
      }
      o.settings.host = std::string(host);
      o.settings.port = std::string(value.substr(colon + 1));
      listen = true;
    } else if (arg == "--store") {
      o.store = std::string(value);
    } else if (arg == "--site") {
      o.settings.site = std::string(value);
    } else if (arg == "--runs-per-minute") {
      const auto n = Number(value, 1, 1000000);
      if (!n) {
        error = "--runs-per-minute takes a number from 1 to 1000000";
        return std::nullopt;
      }
      o.settings.runsPerMinute = static_cast<int>(*n);
    } else if (arg == "--workers") {
      const auto n = Number(value, 1, 1024);
      if (!n) {
        error = "--workers takes a number from 1 to 1024";
        return std::nullopt;
      }
      o.settings.workers = static_cast<unsigned>(*n);
    } else if (arg == "--header-seconds" || arg == "--body-seconds") {
      const auto n = Number(value, 1, 3600);
      if (!n) {
        error = std::string(arg) + " takes a number from 1 to 3600";
        return std::nullopt;
      }
      (arg == "--header-seconds" ? o.settings.headerTime : o.settings.bodyTime) =
          std::chrono::seconds(*n);
    } else if (arg == "--remove") {
      const auto n = Number(value, 1, INT64_MAX);
      if (!n) {
        error = "--remove takes the id of an entry";
        return std::nullopt;
      }
      o.remove = *n;
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  // Help and version need no other option, so they leave before the checks below; a mistake found
  // in the loop still comes first.
  if (o.help || o.version) return o;
  if (o.store.empty()) {
    error = "--store is needed";
    return std::nullopt;
  }
  // Removing an entry works on the store alone and opens no port.
  if (!listen && !o.remove) {
    error = "--listen HOST:PORT is needed";
    return std::nullopt;
  }
  return o;
}

}  // namespace hk
