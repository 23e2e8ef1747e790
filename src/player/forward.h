// Declarations of the player link and the transport, for headers that name them by reference or pointer only.
#pragma once

namespace player {

class PlayerLink;
class Transport;

}  // namespace player
