#pragma once
#include "Engine/UI/LayoutGroup.h"

namespace Engine {

// Children in cells of one size, filled left to right, then top to bottom. The column count is
// constraintCount with FixedColumnCount, otherwise as many cells as fit the width. The block of
// cells is placed by childAlignment; fitContent sets the height to the rows.
class GridLayoutGroup final : public LayoutGroup {
    ENGINE_OBJECT(GridLayoutGroup, LayoutGroup)

    enum class Constraint { Flexible, FixedColumnCount };

    Vector2 cellSize() const { return _cellSize; }
    void cellSize(const Vector2& value) { _cellSize = value; }
    Vector2 spacing() const { return _spacing; }
    void spacing(const Vector2& value) { _spacing = value; }
    Constraint constraint() const { return _constraint; }
    void constraint(Constraint value) { _constraint = value; }
    int constraintCount() const { return _constraintCount; }
    void constraintCount(int value) { _constraintCount = value < 1 ? 1 : value; }

    int ColumnCount(size_t childCount) const;

protected:
    Vector2 ContentSize(const std::vector<RectTransform*>& children) const override;
    void Arrange(const std::vector<RectTransform*>& children) override;

private:
    Vector2 _cellSize{100, 100};
    Vector2 _spacing{0, 0};
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace Engine
