// Declarations of the form toolkit's classes for headers that only name them.
#pragma once

namespace ui {

class Application;
class Clock;
class Control;
class EditBox;
class FontEngine;
class Form;
class Image;
class Label;
class Panel;
class PushButton;
class Timer;

}  // namespace ui
