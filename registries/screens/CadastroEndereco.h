#pragma once

#include "core/frames/ufrmCad_SP.h"
#include "registries/ConsultaSemelhantes.h"

#include <QString>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// What the address-tree registries (region, state, city, district, neighbourhood) share on
// the registry frame: the approval right read on show, the approval flag each save sends,
// the parent chosen through a lookup button with its red note while editing, the searches and
// the name checks run before the save.
class TfrmCadNivelEndereco : public TfrmCad_SP {
    Q_OBJECT
public:
    // The user may approve: new rows are stored approved (read when the screen is shown).
    bool Homologa = false;
    // Shown while a record is being changed, with the parent button disabled (none for the
    // region and the state).
    QLabel* lblAviso = nullptr;
    QAbstractButton* btnPai = nullptr;

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;

protected:
    explicit TfrmCadNivelEndereco(QWidget* parent = nullptr);
    void FormShow() override;

    // The data tab's form, and the read-only parent fields put in it.
    QFormLayout* Formulario = nullptr;
    QLineEdit* CampoNome(const QString& objectName, const QString& rotulo, int tamanho);
    QLineEdit* CampoSomenteLeitura(const QString& objectName, const QString& rotulo);
    // A parent field whose search button (Enter in the field too) runs `abre`.
    QToolButton* BotaoDeBusca(QLineEdit* campo, const QString& objectName, const std::function<void()>& abre);
    void CriaAviso(const QString& texto);
    void MostraAviso(bool editando);

    // The level's parent key back to "none chosen" (Inclui).
    virtual void ZeraPai() {}

    // Decides whether the save goes on; UsaEscolhido puts the chosen record's key in `escolhido`.
    enum class Decisao { Grava, Para, UsaEscolhido };
    virtual Decisao AntesDeGravar(int& escolhido);

    // The flag a save sends: the right on insert, the row's own flag (unapproved when Null)
    // on update, so approval never changes here.
    QVariant flHomologadoDaLinha;
    bool HomologadoAGravar() const;

    // Opens a registry as a lookup beside this screen; true with its chosen key.
    bool ConsultaRegistro(const QString& classe, int& chave);

    // --- conditions added by MontaQry while searching: bound, folded, wildcards escaped ---
    void FiltraContem(const QString& coluna);
    void FiltraIgual(const QString& coluna);
    // Adds the key condition when inserting, updating or refilling.
    void FiltraChave(const QString& coluna, bool PreencherCampos);
    // The approval flag as the city, district and neighbourhood lists show it.
    static QString ColunaHomologadoTexto(const QString& coluna);

    // The checks of a name that must be unique within its parent (cities, neighbourhoods),
    // run on insert and when an update changes more than the name's letter case.
    struct RegraDeNome {
        const exq::registries::NivelSemelhante& nivel;
        QString aoIncluir;
        QString aoAlterar;
        std::function<int(const QString& nome, int idPai, int idProprio)> semelhantes;
    };
    Decisao VerificaNome(const RegraDeNome& regra, QLineEdit* edtNome, const QString& nomeGravado, int idPai,
                         int& escolhido);
};
