// Layout groups: where a vertical list and a grid put their children.
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/StackLayoutGroup.h"
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine {
namespace {

class Layout : public Testing::UIFixture {
protected:
    Layout() { canvas = MakeCanvas(); }
    // A group object of 400 x 600 with its bottom-left at (100, 200).
    template <class G>
    G* MakeGroup() {
        GameObject* o = GameObject::Create("Group", &canvas->transform());
        Place(*o, {300, 500}, {400, 600});
        return o->AddComponent<G>();
    }
    std::vector<RectTransform*> Children(Component& group, int count, Vector2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < count; ++i) out.push_back(&Place(*GameObject::Create("Item" + std::to_string(i), &group.transform()), {0, 0}, size));
        return out;
    }
    Canvas* canvas;
};

TEST_F(Layout, AVerticalGroupStacksChildrenDownFromTheTopWithPaddingSpacingAndAlignment) {
    auto* list = MakeGroup<VerticalLayoutGroup>();
    list->padding({10, 20, 30, 40});
    list->spacing(5);
    list->childAlignment(TextAnchor::UpperCenter);
    auto items = Children(*list, 3, {100, 50});
    items[1]->gameObject().SetActive(false);  // inactive children take no room
    ui().UpdateLayout();
    // Inside the padding the list spans x 110..480; centred, a 100-wide row starts at 245.
    EXPECT_EQ(items[0]->canvasRect(), (Rect{245, 800 - 30 - 50, 100, 50}));
    EXPECT_EQ(items[2]->canvasRect(), (Rect{245, 800 - 30 - 50 - 5 - 50, 100, 50}));

    // Controlling the width fills the inner width; a lower alignment rests the stack on the bottom.
    list->controlChildWidth(true);
    list->childAlignment(TextAnchor::LowerLeft);
    ui().UpdateLayout();
    EXPECT_EQ(items[2]->canvasRect(), (Rect{110, 200 + 40, 370, 50}));
    EXPECT_EQ(items[0]->canvasRect(), (Rect{110, 200 + 40 + 50 + 5, 370, 50}));

    // Fitting the content makes the list exactly as tall as its rows and padding.
    list->fitContent(true);
    ui().UpdateLayout();
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->rect().height, 30 + 50 + 5 + 50 + 40);
}

TEST_F(Layout, AGridFillsRowsOfCellsAndFitsItsHeight) {
    auto* grid = MakeGroup<GridLayoutGroup>();
    grid->cellSize({100, 80});
    grid->spacing({10, 20});
    grid->padding({5, 5, 15, 15});
    grid->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->constraintCount(3);
    auto items = Children(*grid, 5, {1, 1});
    ui().UpdateLayout();
    // Rows from the group's top (y 800) down, columns from its left (x 100).
    const auto cell = [](int col, int row) { return Rect{100 + 5 + col * 110.0f, 800 - 15 - 80 - row * 100.0f, 100, 80}; };
    EXPECT_EQ(items[0]->canvasRect(), cell(0, 0));
    EXPECT_EQ(items[2]->canvasRect(), cell(2, 0));
    EXPECT_EQ(items[3]->canvasRect(), cell(0, 1));
    EXPECT_EQ(items[4]->canvasRect(), cell(1, 1));

    // Without a constraint, as many columns as fit 390 units: three.
    grid->constraint(GridLayoutGroup::Constraint::Flexible);
    grid->cellSize({120, 80});
    EXPECT_EQ(grid->ColumnCount(5), 3);
    grid->fitContent(true);
    ui().UpdateLayout();
    EXPECT_FLOAT_EQ(grid->GetComponent<RectTransform>()->rect().height, 15 + 80 + 20 + 80 + 15);
}

}  // namespace
}  // namespace Engine
