#include "browse/query.h"

std::string SearchText;
