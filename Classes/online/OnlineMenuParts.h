#pragma once
// What the two online menu scenes (PlayOnline, CreateRoomOption) build alike: the start
// of their init(), their heading, labels, the greeting, the image-item buttons and the
// press pulse at an uneven rest scale. Main thread only.

#include <string>

#include "engine/engine.h"

namespace online_menu {

// The colour of the captions on the menus' picture buttons.
extern const engine::Color3B kCaptionColour;

// The start of a menu's init(), after Layer::init(): takes touches all at once, turns them
// on, then runs the entry form of the lives guard (superseded by the caller's own
// replacement in this same frame).
void startMenu(engine::Layer* layer);

// The heading: title text (60, grey) at (384, 830), then the greeting (24, white) at
// (384, 780), both at the width ratio.
void addHeading(engine::Node* parent, const std::string& title);
// "Title_1.png" at half the width ratio at (384, 920), added to parent; nullptr when the
// picture is missing.
engine::Sprite* addTitlePicture(engine::Node* parent);

// "Signed in as : <name>", or "Signed in as : _____" while the name is empty.
std::string greetingText(const std::string& userName);

// A label in the menu font, coloured, scaled and placed at a design point, added to parent.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float fontSize, const engine::Color3B& colour,
                        float scale, float x, float y);
// A label centred on a picture as its child, at scale 1.
engine::Label* addCaption(engine::Node* picture, const std::string& text, float fontSize,
                          const engine::Color3B& colour);

// An image item (the picture as its normal and selected image) at the width ratio, tagged,
// alone in a menu placed at a design point and added to parent. The menu is returned
// through menuOut.
engine::MenuItemImage* addImageButton(engine::Node* parent, const char* picture, int tag, float x, float y,
                                      const engine::MenuCallback& callback, engine::Menu** menuOut);

// The press pulse of a node whose two axes rest at different scales: to (pulseX, pulseY)
// over 0.2 s, then back to (restX, restY) over 0.2 s.
void runFlatPressPulse(engine::Node* node, float restX, float restY, float pulseX, float pulseY);

}  // namespace online_menu
