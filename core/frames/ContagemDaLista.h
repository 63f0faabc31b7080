#pragma once

#include <functional>

class QLabel;

namespace exq::frames {

// "Qtd.: n" on a list's count label. `cortada` says the cap cut the page, so that counting
// reads every matching row: then the count follows once the page is on screen (the label
// stays empty meanwhile), and a newer list drops a count still pending.
void MostraQuantidade(QLabel* rotulo, bool cortada, const std::function<int()>& conta);

} // namespace exq::frames
