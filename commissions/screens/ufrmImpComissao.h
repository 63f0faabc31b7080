#pragma once

#include "commissions/ChavesComissao.h"
#include "core/frames/ReportScreen.h"
#include "platform/db/Money.h"

#include <QString>
#include <optional>

class QCheckBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
class ComboCascade;
} // namespace exq

namespace exq::commissions {

// What sets one allowance report apart from the others: who it lists, which services, which
// amount and which reducer. The four members below are the whole difference.
struct MembroAjudaDeCusto {
    QString objeto;            // the window's object name
    QString titulo;            // its caption
    QString comboPessoa;       // the person combo's object name
    QString rotuloPessoa;      // its label
    QString servicosLista;     // the services offered in "Serviços Prestado:" (on funServicoPrestado)
    QString servicosRelatorio; // the services listed (on SP)
    QString valor;             // the amount column, with its alias
    QString carreira;          // the performed service's career column that is the person
    QString idPessoa;          // the aliases of the person's career and name
    QString nomePessoa;
    QString colunasExtras;              // further columns, each starting with ", "
    bool tipoOS = false;                // joins the order type (nmTipoOS)
    bool escala = true;                 // joins the career's work schedule
    std::optional<GrupoComissao> grupo; // the reducer's group; none: no reducer
    bool redutorInteiro = false;        // the reducer printed as a whole number
    qint64 direitoZerar = 0;            // the right that enables "Zerar Redutor"
    QString dump;                       // the statement's file name; empty: not dumped
    QString modelo;
    QString dataset;
};

const MembroAjudaDeCusto& MembroExecutante();
const MembroAjudaDeCusto& MembroAuxiliar();
const MembroAjudaDeCusto& MembroTanatopraxista();
const MembroAjudaDeCusto& MembroDiaria();

// The reducer as the templates read it: Brazilian form, or a whole number cut toward zero.
QString TextoDoRedutor(Money redutor, bool inteiro);

} // namespace exq::commissions

// An allowance report: the allowance of each person on each service performed in a period,
// filtered by person, regional, administrative branch, branch and service. The regional and
// administrative filters read the branch that registered the order; the branch printed is the
// employee's.
class TfrmImpComissao : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    TfrmImpComissao(const exq::commissions::MembroAjudaDeCusto& membro, QWidget* parent);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cmbPessoa; // "cmbExecutante" or "cmbAjudante"
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cbbServicoPrestado;
    QCheckBox* chkRedutor; // nullptr in a member without reducer
    QPushButton* btnVisualizar;

    const exq::commissions::MembroAjudaDeCusto& membro() const { return membro_; }
    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaRelatorio() const;
    // The "Redutor" variable's text of the last run.
    QString Redutor() const { return redutor_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return membro_.modelo; }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    QString LeRedutor() const;

    const exq::commissions::MembroAjudaDeCusto& membro_;
    exq::ComboCascade* lugares_ = nullptr;
    int pessoa_ = 0;
    int regional_ = 0;
    int filialAdm_ = 0;
    int filial_ = 0;
    int servico_ = 0;
    QString redutor_;
};

class TfrmImpComissaoExecutante : public TfrmImpComissao {
    Q_OBJECT
public:
    explicit TfrmImpComissaoExecutante(QWidget* parent = nullptr)
        : TfrmImpComissao(exq::commissions::MembroExecutante(), parent)
    {
    }
};

class TfrmImpComissaoAuxiliar : public TfrmImpComissao {
    Q_OBJECT
public:
    explicit TfrmImpComissaoAuxiliar(QWidget* parent = nullptr)
        : TfrmImpComissao(exq::commissions::MembroAuxiliar(), parent)
    {
    }
};

class TfrmImpComissaoTanatopraxista : public TfrmImpComissao {
    Q_OBJECT
public:
    explicit TfrmImpComissaoTanatopraxista(QWidget* parent = nullptr)
        : TfrmImpComissao(exq::commissions::MembroTanatopraxista(), parent)
    {
    }
};

class TfrmImpComissaoDiaria : public TfrmImpComissao {
    Q_OBJECT
public:
    explicit TfrmImpComissaoDiaria(QWidget* parent = nullptr)
        : TfrmImpComissao(exq::commissions::MembroDiaria(), parent)
    {
    }
};
