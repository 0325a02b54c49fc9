/*
 * Turns the group's width into a column count, the column count into rows, and both into the
 * height the group needs and the position of each cell. ContentSize and Arrange both go through
 * ColumnCount with the same child count, so the fitted height and the placed rows agree while the
 * width stays the same.
 */
#include "Engine/UI/GridLayoutGroup.h"

#include "Engine/Scene/GameObject.h"

#include <algorithm>
#include <cmath>

#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(GridLayoutGroup)

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Enum<Constraint>({{"Flexible", Constraint::Flexible}, {"FixedColumnCount", Constraint::FixedColumnCount}});
    t.Field("cellSize", &GridLayoutGroup::_cellSize)
        .Field("spacing", &GridLayoutGroup::_spacing)
        .Field("constraint", &GridLayoutGroup::_constraint)
        .Field("constraintCount", &GridLayoutGroup::_constraintCount);
}

int GridLayoutGroup::ColumnCount(size_t childCount) const {
    if (_constraint == Constraint::FixedColumnCount) return std::max(1, _constraintCount);
    const auto* rt = GetComponent<RectTransform>();
    const float inner = rt ? rt->rect().width - _padding.left - _padding.right : 0;
    // n cells take n widths and n - 1 gaps, so one more gap is added before dividing: 320 wide
    // with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from dropping
    // a column that fits exactly.
    const int fit = static_cast<int>(std::floor((inner + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x)));
    // At least one column, because the callers divide by the result, and no more than there are
    // children.
    return std::max(1, std::min(fit, static_cast<int>(std::max<size_t>(childCount, 1))));
}

Vector2 GridLayoutGroup::ContentSize(const std::vector<RectTransform*>& children) const {
    const int columns = ColumnCount(children.size());
    const int rows = static_cast<int>((children.size() + columns - 1) / columns);
    const float h = rows > 0 ? rows * _cellSize.y + (rows - 1) * _spacing.y : 0;
    // The negative width makes FitToContent leave the width alone.
    return {-1, h + _padding.top + _padding.bottom};
}

void GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children) {
    if (children.empty()) return;
    const Rect r = GetComponent<RectTransform>()->rect();
    const int columns = ColumnCount(children.size());
    const int rows = static_cast<int>((children.size() + columns - 1) / columns);
    // A single short row is aligned by the cells it has: 2 children in 4 fixed columns form a
    // block 2 cells wide.
    const int used = std::min<int>(columns, static_cast<int>(children.size()));
    const float blockW = used * _cellSize.x + (used - 1) * _spacing.x;
    const float blockH = rows * _cellSize.y + (rows - 1) * _spacing.y;
    const Vector2 f = AnchorFraction(_childAlignment);
    const float x0 = _padding.left + (r.width - _padding.left - _padding.right - blockW) * f.x;
    const float y0 = _padding.top + (r.height - _padding.top - _padding.bottom - blockH) * f.y;
    for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        Place(*children[i], x0 + col * (_cellSize.x + _spacing.x), y0 + row * (_cellSize.y + _spacing.y), _cellSize.x, _cellSize.y);
    }
}

}  // namespace Engine
