#pragma once
// What the help and About windows show and open. Texts are UTF-8.

#include <string_view>

namespace info {

inline constexpr std::string_view SiteAddress = "https://taynovyaz.example/";
// A page of the site with the photo of the program's dog.
inline constexpr std::string_view DogPageAddress = "https://taynovyaz.example/burchik/";
inline constexpr std::string_view LicencePageAddress = "https://taynovyaz.example/licence/";
inline constexpr std::string_view AuthorEmail = "bugs@taynovyaz.example";
inline constexpr std::string_view AuthorName = "команда Тайновязи";

}  // namespace info
