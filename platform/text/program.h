#pragma once
// What the program calls itself and where its makers are found: the caption
// of its error reports, the About and help windows, the command line's
// version text. Texts are UTF-8.

#include <string_view>

namespace program {

inline constexpr std::string_view Title = "Тайновязь";
inline constexpr std::string_view SiteAddress = "https://taynovyaz.example/";
// A page of the site with the photo of the program's dog.
inline constexpr std::string_view DogPageAddress = "https://taynovyaz.example/burchik/";
// The program is free software under the GNU GPL, version 3 or later.
inline constexpr std::string_view LicencePageAddress = "https://www.gnu.org/licenses/gpl-3.0.html";
inline constexpr std::string_view AuthorEmail = "bugs@taynovyaz.example";
inline constexpr std::string_view AuthorName = "команда Тайновязи";

}  // namespace program
