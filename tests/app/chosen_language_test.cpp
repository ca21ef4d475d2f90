// Which language a run prints in: the locale's variables read as gettext reads them, and the
// command line and headless runs over them.
#include "app/chosen_language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/text/language_choice.hpp"

namespace hk {
namespace {

TEST(LanguageChoice, ReadsTheLocaleVariablesAsGettextDoes) {
  struct Case {
    LocaleVariables variables;
    const char* language;
  };
  const Case cases[] = {
      {{}, "fi"},
      {{"", "", "", "en_US.UTF-8"}, "en"},
      {{"", "", "", "en"}, "en"},
      {{"", "", "", "en_GB.ISO-8859-1@euro"}, "en"},
      {{"", "", "", "de_DE.UTF-8"}, "fi"},  // no catalogue: the messages themselves
      {{"", "", "", "fi_FI.UTF-8"}, "fi"},
      // LC_ALL before LC_MESSAGES before LANG.
      {{"", "fi_FI.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, "fi"},
      {{"", "", "en_US.UTF-8", "fi_FI.UTF-8"}, "en"},
      {{"", "C", "", "en_US.UTF-8"}, "fi"},
      {{"", "", "POSIX", "en_US.UTF-8"}, "fi"},
      {{"", "", "", "C.UTF-8"}, "fi"},
      // LANGUAGE: the first entry with a catalogue wins, before the locale ...
      {{"en", "", "", "fi_FI.UTF-8"}, "en"},
      {{"de:sv:en_AU:fi", "", "", "fi_FI.UTF-8"}, "en"},
      {{"de", "", "", "en_US.UTF-8"}, "fi"},  // only languages it does not have
      {{"C:en", "", "", "en_US.UTF-8"}, "fi"},
      {{"::en", "", "", "de_DE.UTF-8"}, "en"},
      // ... but not when the locale is unset or C.
      {{"en", "", "", ""}, "fi"},
      {{"en", "C", "", "en_US.UTF-8"}, "fi"},
      {{"en", "", "", "C.UTF-8"}, "fi"},
  };
  for (const Case& c : cases) {
    const LocaleVariables& v = c.variables;
    EXPECT_EQ(CatalogueForLocale(v).language(), c.language)
        << "LANGUAGE=" << v.language << " LC_ALL=" << v.lcAll << " LC_MESSAGES=" << v.lcMessages
        << " LANG=" << v.lang;
  }
}

// Sets one environment variable for the life of the object.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LanguageChoice, TheCommandLineWinsAndHeadlessRunsAreFinnish) {
  struct Case {
    bool headless;
    const char* option;  // --language
    const char* lang;    // LANG, nullptr: unset
    const char* language;
  };
  const Case cases[] = {
      {false, "", "en_US.UTF-8", "en"},   {false, "", nullptr, "fi"},
      {false, "fi", "en_US.UTF-8", "fi"}, {false, "en", "fi_FI.UTF-8", "en"},
      {true, "", "en_US.UTF-8", "fi"},    {true, "en", nullptr, "en"},
      {true, "fi", "en_US.UTF-8", "fi"},
  };
  const EnvironmentVariable language("LANGUAGE", nullptr);
  const EnvironmentVariable all("LC_ALL", nullptr);
  const EnvironmentVariable messages("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    const EnvironmentVariable lang("LANG", c.lang);
    Options options;
    options.headless = c.headless;
    options.language = c.option;
    EXPECT_EQ(ChosenCatalogue(options).language(), c.language)
        << (c.headless ? "--headless " : "") << "--language=" << c.option
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
}  // namespace hk
