#include "interchange/PluralForms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace lex {
namespace {

constexpr std::string_view OneForm = "nplurals=1; plural=0;";
constexpr std::string_view NotOne = "nplurals=2; plural=(n != 1);";
constexpr std::string_view OverOne = "nplurals=2; plural=(n > 1);";
constexpr std::string_view Slavic = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && "
                                    "n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr std::string_view Czech = "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;";

// As the gettext manual lists them, by language code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> Table = {{
    {"ar", "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
           "n%100>=11 ? 4 : 5);"},
    {"be", Slavic},
    {"bs", Slavic},
    {"cs", Czech},
    {"fa", OverOne},
    {"fr", OverOne},
    {"ga", "nplurals=5; plural=(n==1 ? 0 : n==2 ? 1 : n<7 ? 2 : n<11 ? 3 : 4);"},
    {"hr", Slavic},
    {"id", OneForm},
    {"ja", OneForm},
    {"km", OneForm},
    {"ko", OneForm},
    {"lo", OneForm},
    {"lt", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) "
           "? 1 : 2);"},
    {"lv", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);"},
    {"ms", OneForm},
    {"my", OneForm},
    {"pl", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
           "2);"},
    {"ro", "nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);"},
    {"ru", Slavic},
    {"sk", Czech},
    {"sl", "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"},
    {"sr", Slavic},
    {"th", OneForm},
    {"uk", Slavic},
    {"vi", OneForm},
    {"zh", OneForm},
}};

} // namespace

std::string PluralFormsOf(std::string_view Locale) {
    std::string language;
    for (const char c : Locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (Locale.starts_with("pt_BR") || Locale.starts_with("pt-BR")) return std::string(OverOne);
    const auto it = std::lower_bound(
        Table.begin(), Table.end(), language,
        [](const auto& Entry, const std::string& Name) { return Entry.first < Name; });
    return std::string(it != Table.end() && it->first == language ? it->second : NotOne);
}

int PluralCount(std::string_view PluralForms) {
    const size_t at = PluralForms.find("nplurals=");
    if (at == std::string_view::npos) return 2;
    int count = 0;
    for (size_t i = at + 9;
         i < PluralForms.size() && std::isdigit(static_cast<unsigned char>(PluralForms[i])); ++i)
        count = std::min(count * 10 + (PluralForms[i] - '0'), 100);
    return count > 0 ? count : 2;
}

} // namespace lex
