// Declarations of the card's link, for headers that name them by reference or pointer only.
#pragma once

namespace driver {

class Card;

}  // namespace driver
