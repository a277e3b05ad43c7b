/*
 * Tests the table view, text field, labels, sprites and the headless search helpers through what a
 * user or caller would observe: rows tapped, text shown, sizes and boxes. The table tests share a
 * fixture whose data source also acts as the delegate, so one object supplies the rows and records
 * the taps. Rows are made on demand and reused, and the count of cells created reveals which of
 * the two happened. Sizes are compared with exact numbers that follow from the inputs.
 */
#include "core_fixture.h"

using namespace engine;

namespace {

// A list of named rows, 100 units tall, in a 740 x 300 view: three rows show at a time.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  // The table reads this list only through the methods below, so a test that changes it has to
  // call reloadData for the change to show.
  std::vector<std::string> names;
  std::vector<std::string> touched;
  // Counts new cells only; a row filled from the reuse queue leaves it unchanged.
  int created = 0;

  Size cellSizeForTable(TableView*) override { return Size(740, 100); }
  ssize_t numberOfCellsInTableView(TableView*) override { return static_cast<ssize_t>(names.size()); }
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
    // The queue gives null when it holds no spare cell, and only then is one built. The text is
    // set on both paths, since a reused cell still carries the label of its former row.
    TableViewCell* cell = table->dequeueCell();
    if (!cell) {
      cell = TableViewCell::create();
      // The last argument is the tag. The lookups by tag 1 cast the child to Label without a
      // check, so no other child of a cell may use that tag.
      cell->addChild(Label::createWithTTF("", "fonts/arial.ttf", 30), 0, 1);
      ++created;
    }
    static_cast<Label*>(cell->getChildByTag(1))->setString(names[static_cast<size_t>(idx)]);
    return cell;
  }
  void tableCellTouched(TableView*, TableViewCell* cell) override {
    // Recording the text instead of the index also proves that a reused cell shows the data of the
    // row it now stands for.
    touched.push_back(static_cast<Label*>(cell->getChildByTag(1))->getString());
  }
};

}  // namespace

class TableViewTest : public CoreTest {
 protected:
  void SetUp() override {
    // The base class has to start the engine before any node can be created, and the names must be
    // there before the table asks for rows.
    CoreTest::SetUp();
    rows.names = {"a", "b", "c", "d", "e"};
    table = TableView::create(&rows, Size(740, 300));
    table->setDelegate(&rows);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(10, 400);
    runScene()->addChild(table);
    table->reloadData();
  }
  // The centre of visible row idx in window coordinates (rows fill down from the top).
  Vec2 rowCentre(ssize_t idx) const { return Vec2(380, 400 + 300 - 50 - 100 * static_cast<float>(idx)); }

  // The table is given a plain pointer to this member. It stays valid through TearDown, because
  // the fixture's members are destroyed only after the engine has shut down.
  Rows rows;
  TableView* table = nullptr;
};

TEST_F(TableViewTest, FillsTopDownAndReportsTapsOnVisibleCells) {
  // A view 300 units tall holds three rows of 100, so rows 0 to 2 have cells while rows 3 and 4
  // exist only as data.
  ASSERT_EQ(table->getCellsInUse().size(), 3u);
  EXPECT_NE(table->cellAtIndex(0), nullptr);
  EXPECT_EQ(table->cellAtIndex(3), nullptr);
  Headless::tap(rowCentre(0));
  Headless::tap(rowCentre(2));
  // The view spans y 400 to 700, so this tap misses it and must add no entry.
  Headless::tap(Vec2(380, 200));  // below the view
  EXPECT_EQ(rows.touched, (std::vector<std::string>{"a", "c"}));
}

TEST_F(TableViewTest, ReloadReusesCellsAndShowsTheNewData) {
  EXPECT_EQ(rows.created, 3);
  rows.names = {"x", "y"};
  // The reload returns all three cells to the queue, and two rows take two of them back. That
  // leaves one free and the created count at 3.
  table->reloadData();
  EXPECT_EQ(rows.created, 3);  // both rows came from the reuse queue
  EXPECT_EQ(table->getCellsInUse().size(), 2u);
  EXPECT_EQ(table->getFreeCellCount(), 1u);
  Headless::tap(rowCentre(1));
  EXPECT_EQ(rows.touched, std::vector<std::string>{"y"});
  frames(1);  // the pool drain keeps the reused cells: they are held by the table
  EXPECT_EQ(table->cellAtIndex(0)->getReferenceCount(), 2u);
}

TEST_F(TableViewTest, ScrollingRecyclesAndADragIsNoTap) {
  Headless::touchDown(rowCentre(2));
  // Moved by 20, the view shows 80 units of "a", all of "b" and "c" and 20 of "d". Four rows at
  // once need a fourth cell, which a direct jump by 200 would not have required.
  Headless::touchMove(rowCentre(2) + Vec2(0, 20));
  // Five rows make 500 units in a view of 300, so 200 is also the furthest the list can scroll.
  // Rows "c", "d" and "e" are then in view, and the lowest place belongs to "e".
  Headless::touchMove(rowCentre(2) + Vec2(0, 200));  // two rows further down the list
  Headless::touchUp(rowCentre(2) + Vec2(0, 200));
  EXPECT_TRUE(rows.touched.empty());
  EXPECT_EQ(table->cellAtIndex(0), nullptr);
  EXPECT_NE(table->cellAtIndex(4), nullptr);
  EXPECT_EQ(rows.created, 4);  // four rows showed in part while the list moved
  Headless::tap(rowCentre(2));
  EXPECT_EQ(rows.touched, std::vector<std::string>{"e"});
}

TEST_F(TableViewTest, ButtonInACellTakesTheTouchAlone) {
  std::string hits;
  TableViewCell* cell = table->cellAtIndex(1);
  Menu* menu = Menu::create(item(700, 50, 60, 60, &hits, "close"));
  menu->setPosition(0, 0);
  cell->addChild(menu);
  // The button covers 670 to 730 by 20 to 80 of the 740 x 100 cell, so it lies wholly inside the
  // row. Converting the point spares the test from working out the row's place: here (710, 550).
  Headless::tap(cell->convertToWorldSpace(Vec2(700, 50)));
  EXPECT_EQ(hits, "close ");
  EXPECT_TRUE(rows.touched.empty());
}

TEST_F(CoreTest, TypingGoesToTheTappedFieldWithinItsLimit) {
  Scene* scene = runScene();
  TextField* field = TextField::create("Enter Your Name", "fonts/Marker Felt.ttf", 50);
  field->setMaxLength(15);
  field->setPosition(300, 400);
  scene->addChild(field);
  std::vector<TextField::EventType> events;
  field->addEventListener([&](Ref*, TextField::EventType t) { events.push_back(t); });

  // typeText reports whether a field took the input. With none attached the text is lost, and the
  // field goes on displaying its placeholder.
  EXPECT_FALSE(Headless::typeText("ignored"));  // nothing attached yet
  EXPECT_EQ(field->getDisplayedString(), "Enter Your Name");
  Headless::tap(field->getPosition());
  EXPECT_TRUE(field->isAttachedWithIME());
  // The backspace removes the x, giving "Anne", and the limit of 15 then cuts the rest:
  // "Anne-Sophie" is 11 characters, the space makes 12 and "Vil" fills it up.
  EXPECT_TRUE(Headless::typeText("Anx\bne-Sophie Villeneuve"));
  EXPECT_EQ(field->getString(), "Anne-Sophie Vil");
  Headless::tap(Vec2(700, 50));  // elsewhere
  EXPECT_FALSE(field->isAttachedWithIME());
  // Only the first and last events are checked, so the number of events reported for the typing in
  // between is left open.
  EXPECT_EQ(events.front(), TextField::EventType::ATTACH_WITH_IME);
  EXPECT_EQ(events.back(), TextField::EventType::DETACH_WITH_IME);

  field->setEnabled(false);
  Headless::tap(field->getPosition());
  EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(CoreTest, LabelMetricsAreDeterministic) {
  Label* one = Label::createWithTTF("Play", "fonts/Marker Felt.ttf", 40);
  EXPECT_EQ(one->getContentSize(), Size(80, 48));
  Label* lines = Label::createWithTTF("ab\ncdef", "fonts/arial.ttf", 10);
  EXPECT_EQ(lines->getContentSize(), Size(20, 24));
  Label* wrapped = Label::createWithTTF("aaa bbb ccc", "fonts/arial.ttf", 10);
  // At 5 units a glyph, "aaa bbb" takes 7 of the 8 places and "ccc" no longer fits. The height
  // given as 0 is replaced by that of the wrapped lines.
  wrapped->setContentSize(Size(40, 0));  // eight glyphs a line
  EXPECT_EQ(wrapped->getLines(), (std::vector<std::string>{"aaa bbb", "ccc"}));
  EXPECT_EQ(wrapped->getContentSize(), Size(40, 24));
}

TEST_F(CoreTest, BoundingBoxHonoursAnchorAndScale) {
  Sprite* s = Sprite::create();
  s->setTextureRect(Rect(0, 0, 100, 40));
  s->setPosition(384, 242);
  s->setScale(1.2f);
  // With the anchor in the centre, the scaled size of 120 x 48 extends half to each side: 384 - 60
  // = 324 and 242 - 24 = 218.
  EXPECT_EQ(s->getBoundingBox(), Rect(324, 218, 120, 48));
  s->setAnchorPoint(Vec2(0, 0.5f));
  s->setScale(2.0f, 1.0f);
  // An anchor x of 0 puts the left edge on the position itself, so the doubled width grows to the
  // right only. The height is back to 40, hence 242 - 20 = 222.
  EXPECT_EQ(s->getBoundingBox(), Rect(384, 222, 200, 40));
}

TEST_F(CoreTest, MissingPictureGivesNoSpriteAndALogLine) {
  // The two classes report a missing picture differently: Sprite::create gives null, which callers
  // must check, while MenuItemImage still gives an item, with zero size. SetUp clears the log, so
  // the line found comes from this test.
  EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
  EXPECT_TRUE(Log::contains("no-such-picture.png"));
  EXPECT_EQ(MenuItemImage::create("no-such-picture.png", "no-such-picture.png")->getContentSize(), Size::ZERO);
}

TEST_F(CoreTest, HeadlessFindsNodesAndLabelsAndDescribesThem) {
  Scene* scene = runScene();
  Node* panel = Node::create();
  panel->setName("panel");
  scene->addChild(panel);
  panel->addChild(Label::createWithTTF("Welcome", "fonts/arial.ttf", 40));
  Label* hidden = Label::createWithTTF("Secret", "fonts/arial.ttf", 40);
  hidden->setVisible(false);
  panel->addChild(hidden);

  EXPECT_EQ(Headless::findNodeByName("panel"), panel);
  ASSERT_NE(Headless::findLabelWithText("Welcome"), nullptr);
  // The label is in the tree but invisible, and the search by text passes over such labels.
  EXPECT_EQ(Headless::findLabelWithText("Secret"), nullptr);
  std::string text = Headless::describe();
  EXPECT_NE(text.find("Node \"panel\""), std::string::npos);
  EXPECT_NE(text.find("text=\"Welcome\""), std::string::npos);
}

TEST_F(CoreTest, SpritesTakeTheirSizeFromTheirPicture) {
  auto writePicture = [&](const std::string& name, int w, int h) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 200);
    Image image;
    // An ASSERT inside a lambda leaves only the lambda: a failure marks the test as failed, but
    // the test body runs on.
    ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), w, h));
    // The temporary folder is also the engine's resource path, which is why the bare file names
    // are found below.
    ASSERT_TRUE(image.saveToFile(dir.file(name)));
  };
  writePicture("button_Green.png", 30, 20);
  writePicture("button_Red.png", 40, 10);

  Sprite* button = Sprite::create("button_Green.png");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getContentSize(), Size(30, 20));
  EXPECT_EQ(button->getFileName(), "button_Green.png");
  // Setting a texture also takes over its size; the 30 x 20 of the first picture must not linger.
  button->setTexture(director()->getTextureCache()->addImage("button_Red.png"));
  EXPECT_EQ(button->getContentSize(), Size(40, 10));

  Scale9Sprite* box = Scale9Sprite::create("button_Green.png");
  box->setContentSize(Size(728, 120));
  EXPECT_EQ(box->getContentSize(), Size(728, 120));
  // The stretched size and the size of the picture are kept apart, so resizing the box does not
  // touch the original 30 x 20.
  EXPECT_EQ(box->getOriginalSize(), Size(30, 20));

  MenuItemImage* item = MenuItemImage::create("button_Green.png", "button_Red.png");
  // The first picture, the normal state, sets the size of the item; the 40 x 10 of the second has
  // no part in it.
  EXPECT_EQ(item->getContentSize(), Size(30, 20));
}
