#pragma once

#include <QObject>
#include <QString>

class QComboBox;

namespace exq::reports_finance {

// The place filters of the value reports: a regional and, under it, the providing branches
// (those that provide services) and the receiving branches, each a combo with its "all" entry
// (key 0). Choosing a regional refills both branch lists, back on their "all" entry. The
// treasury list leaves deactivated branches out.
class RegionalEFiliais : public QObject {
    Q_OBJECT
public:
    RegionalEFiliais(QComboBox* regional, QComboBox* prestadora, QComboBox* recebedora, bool soAtivas,
                     QObject* parent = nullptr);

    // Fills the regionals, then the receiving and the providing branches.
    void Monta();
    // Refills both branch lists for the chosen regional.
    void MontaFiliais();

    int Regional() const;
    int Prestadora() const;
    int Recebedora() const;

private:
    void MontaFilialRecebedora();
    void MontaFilialPrestadora();

    QComboBox* regional_;
    QComboBox* prestadora_;
    QComboBox* recebedora_;
    bool soAtivas_;
};

} // namespace exq::reports_finance
