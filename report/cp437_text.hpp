#pragma once
// The report's text and data formats write code page 437 as UTF-8 with cp437_utf8.
#include "platform/code_page_437.hpp"
