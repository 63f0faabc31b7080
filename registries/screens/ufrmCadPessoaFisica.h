#pragma once

#include "registries/screens/CadastroPessoa.h"

#include "platform/db/FoldedSearch.h"

class QPushButton;
class QToolButton;
class QFormLayout;

namespace exq {
class ComboCascade;
class MaskedEdit;
class QueryCombo;
} // namespace exq

// The natural persons: the deceased, applicants, their mothers, guarantors, clients, doctors
// and executors. Other screens open it as a lookup to find a person or register a new one
// and take its key back (exq::frames::AbreConsulta). It lists natural persons only.
class TfrmCadPessoaFisica : public TfrmCadPessoa {
    Q_OBJECT
public:
    explicit TfrmCadPessoaFisica(QWidget* parent = nullptr);

    // Set by openers before showing: a valid CPF is required to save.
    bool flCPFObrigatorio = false;

    // Openers may disable these; the focus then goes to the gender list.
    QLineEdit* EdtNmPessoa = nullptr;
    exq::QueryCombo* cbbGenero = nullptr;
    QLineEdit* EdtDsApelido = nullptr;
    QLineEdit* EdtDsNomeSocial = nullptr;
    QLineEdit* EdtCdRG = nullptr;
    exq::MaskedEdit* EdtCdCPF = nullptr;
    exq::MaskedEdit* EdtDtNascimento = nullptr;
    exq::QueryCombo* cbbEstado = nullptr;
    exq::QueryCombo* cbbCidade = nullptr;
    QToolButton* btnCidade = nullptr;
    exq::MaskedEdit* EdtDtFalecimento = nullptr;
    exq::MaskedEdit* EdtCdFoneSMS = nullptr;
    QLineEdit* EdtCdTelefones = nullptr;
    QLineEdit* EdtDsEmail = nullptr;
    exq::QueryCombo* cbbProfissao = nullptr;
    QToolButton* btnProfissao = nullptr;
    exq::QueryCombo* cbbTipoAposentadoria = nullptr;
    QToolButton* btnTipoAposentadoria = nullptr;
    exq::QueryCombo* cbbReligiao = nullptr;
    QToolButton* btnReligiao = nullptr;
    exq::QueryCombo* cbbEstadoCivil = nullptr;
    QToolButton* btnEstadoCivil = nullptr;
    QPushButton* btnUltimoDesejo = nullptr;

    // The keys the lists are positioned on (0: none).
    int idGenero = 0;
    int idEstadoCivil = 0;
    int idProfissao = 0;
    int idCidadeNascimento = 0;
    int idReligiao = 0;
    int idTipoAposentadoria = 0;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;

    // Leaving the CPF: an invalid number is emptied, one already recorded for another person
    // is warned about.
    void EdtCdCPFExit();
    // The retirement type can be chosen only for a profession that is a retirement.
    void AplicaRegraAposentadoria();
    void btnCidadeClick();
    void btnUltimoDesejoClick();

protected:
    void Parametros(exq::db::StoredProc& sp) override;
    QString UsuarioConectado() const override;
    void ColunasDaGrade() override;

private:
    // The save checks in order; false after showing the first refusal.
    bool ValidaCampos();
    void MontaListas();
    // The state of a city (Null for none), kept for the session.
    static QVariant EstadoDaCidade(int idCidade);
    // Opens a reference registry beside the screen; on a choice the list takes its key.
    void ConsultaReferencia(const QString& classe, exq::QueryCombo* lista, int& chave);
    QToolButton* BotaoDaLista(const QString& objectName, QWidget* lista);
    void ContaPeloIndiceDoNome(exq::db::FoldedContains busca);

    exq::ComboCascade* Naturalidade = nullptr;
    QFormLayout* Formulario = nullptr;
};
