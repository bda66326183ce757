// The page the scraper and route targets work on, from a fuzz input: answer
// bytes through AnswerToPage (checked against the reference), or, for an
// input starting with "P", the rest taken as a GBK page as it stands.
#pragma once

#include <string>
#include <string_view>

#include "app/catalogue/scraper.h"
#include "fuzz_input.h"
#include "reference_text.h"
#include "text/charset.h"

namespace ktv::fuzz {

// Sets `page` and what the reference makes of the same input.
inline void PageFromInput(std::string_view input, ktv::Text& page, std::string& wantPage) {
  if (input.starts_with('P')) {
    page = ktv::Text(input.substr(1));
    wantPage = page.str();
    return;
  }
  const ktv::Bytes answer(input);
  page = ktv::AnswerToPage(answer);
  wantPage = ref::Page(std::string(ktv::ConvertCharset(answer).view()));
  Expect(page.str() == wantPage, "AnswerToPage", page.str(), wantPage);
}

}  // namespace ktv::fuzz
