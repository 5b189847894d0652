#!/usr/bin/env python3
"""Writes desktop/data/catalogue.json, the catalogue of models the program carries.

The program keeps only its own model's entry (the second one); the others
describe neighbouring engineering and science models in the same form, so the
whole document is checked on every start.

Our entry takes its topics from desktop/model-src/base.json and each
capability's display name from the model fragments in desktop/model-src/ when a
fragment has the capability, else from OWN_NAMES below.

    python3 desktop/tools/make_catalogue.py            # rewrites the file
    python3 desktop/tools/make_catalogue.py --check    # fails when it is stale
"""
import glob
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP = os.path.dirname(HERE)
OUT = os.path.join(DESKTOP, "data", "catalogue.json")

OWN_NAMES = {
    'skyv_critical_mach': 'Critical Mach number of an airfoil',
    'skyv_elliptic_wing_lifting_line': 'Elliptic wing by lifting-line theory',
    'skyv_naca4_thin_airfoil': 'Thin-airfoil theory for a NACA 4-digit airfoil',
    'skyv_absolute_ceiling_jet': 'Absolute ceiling of a jet aircraft',
    'skyv_breguet_range_jet': 'Breguet range of a jet aircraft',
    'skyv_breguet_range_prop': 'Breguet range of a propeller aircraft',
    'skyv_breguet_endurance_jet': 'Endurance of a jet aircraft',
    'skyv_prop_endurance_constant_altitude': 'Endurance of a propeller aircraft at constant altitude',
    'skyv_jet_fuel_for_range': 'Fuel a jet needs for a cruise range',
    'skyv_jet_range_constant_altitude': 'Jet range at constant altitude and lift coefficient',
    'skyv_landing_ground_roll': 'Landing ground roll',
    'skyv_level_turn_bank': 'Level coordinated turn at a bank angle',
    'skyv_level_turn_load_factor': 'Level turn at a load factor',
    'skyv_level_flight_lift_coefficient': 'Lift coefficient in level flight',
    'skyv_max_rate_of_climb_jet': 'Maximum rate of climb of a jet',
    'skyv_max_rate_of_climb_prop': 'Maximum rate of climb of a propeller aircraft',
    'skyv_service_ceiling_jet': 'Service ceiling of a jet aircraft',
    'skyv_min_drag_power_speeds': 'Speeds for minimum drag, minimum power and best jet range',
    'skyv_stall_speed': 'Stall speed in level flight',
    'skyv_max_climb_angle_jet': 'Steepest climb angle of a jet',
    'skyv_takeoff_ground_roll': 'Takeoff ground roll',
    'skyv_time_to_climb': 'Time to climb with a linearly decreasing rate of climb',
    'skyv_wind_triangle': 'Wind triangle: heading and ground speed',
    'skyv_wing_loading': 'Wing loading',
    'skyv_calibrated_airspeed': 'Calibrated airspeed from true airspeed',
    'skyv_mach_from_pitot': 'Mach number from pitot and static pressures',
    'skyv_total_temperature': 'Total (stagnation) air temperature in flight',
    'skyv_true_airspeed_from_calibrated': 'True airspeed from calibrated airspeed',
    'skyv_fanno_flow': 'Fanno flow (adiabatic duct flow with friction)',
    'skyv_isentropic_flow': 'Isentropic flow ratios at a Mach number',
    'skyv_mach_from_area_ratio': 'Mach number from the area ratio A/A*',
    'skyv_mach_from_prandtl_meyer': 'Mach number from the Prandtl-Meyer angle',
    'skyv_mach_from_pressure_ratio': 'Mach number from the stagnation-to-static pressure ratio',
    'skyv_normal_shock_from_pressure_ratio': 'Normal shock from its pressure ratio',
    'skyv_normal_shock': 'Normal shock relations',
    'skyv_prandtl_meyer': 'Prandtl-Meyer angle of a Mach number',
    'skyv_expansion_fan': 'Prandtl-Meyer expansion fan',
    'skyv_rayleigh_flow': 'Rayleigh flow (duct flow with heat addition)',
    'skyv_nozzle_normal_shock': 'Normal shock position in a converging-diverging nozzle',
    'skyv_actuator_disk_hover': 'Ideal hover power of a rotor (momentum theory)',
    'skyv_actuator_disk_forward': 'Ideal propeller in axial flight (momentum theory)',
    'skyv_neutral_point': 'Neutral point and static margin (wing and tail)',
    'skyv_density_altitude': 'Density altitude from pressure altitude and temperature',
    'skyv_geopotential_altitude': 'Geopotential height from geometric altitude',
    'skyv_flight_condition': 'Mach number, dynamic pressure, equivalent airspeed and Reynolds number at an altitude',
    'skyv_pressure_altitude': 'Pressure altitude from static pressure',
    'skyv_isa_properties': 'Standard atmosphere at an altitude',
    'skyv_drag_polar_optimum': 'Best lift coefficients and lift-to-drag ratios of a drag polar',
    'skyv_glide_range': 'Glide ratio, angle and range',
    'skyv_induced_drag': 'Induced drag in level flight',
    'skyv_max_deflection_angle': 'Maximum deflection angle of an attached oblique shock',
    'skyv_oblique_shock': 'Oblique shock from the deflection angle',
    'skyv_oblique_shock_from_wave_angle': 'Oblique shock from the wave angle',
    'skyv_bielliptic_transfer': 'Bi-elliptic transfer between circular orbits',
    'skyv_circular_orbit': 'Circular orbit at an altitude above the Earth',
    'skyv_altitude_for_period': 'Circular-orbit altitude for an orbital period',
    'skyv_satellite_coverage': 'Coverage of a satellite at an altitude',
    'skyv_escape_speed': 'Escape speed at an altitude above the Earth',
    'skyv_sun_synchronous_inclination': 'Inclination of a sun-synchronous orbit',
    'skyv_lambert_problem': "Lambert's problem (orbit through two positions in a given time)",
    'skyv_j2_nodal_regression': "Nodal regression from the Earth's oblateness (J2)",
    'skyv_j2_apsidal_rotation': 'Rotation of the line of apsides from J2',
    'skyv_ballistic_coefficient': 'Ballistic coefficient',
    'skyv_ballistic_entry_peak_deceleration': 'Peak deceleration of a ballistic re-entry (Allen-Eggers)',
    'skyv_ballistic_entry_velocity': 'Speed and deceleration of a ballistic re-entry at an altitude',
    'skyv_vertical_rocket_trajectory': 'Burnout height and apogee of a vertical rocket',
    'skyv_multistage_delta_v': 'Delta-v of a multistage rocket',
    'skyv_delta_v_gravity_loss': 'Gravity loss of a vertical rocket burn',
    'skyv_optimal_staging': 'Optimal staging of a multistage rocket',
    'skyv_identical_stages_payload': 'Payload fraction of a rocket with identical stages',
    'skyv_propellant_for_delta_v': 'Propellant mass for a required delta-v',
    'skyv_rocket_delta_v': 'Rocket delta-v from specific impulse (Tsiolkovsky)',
    'skyv_characteristic_velocity': 'Characteristic velocity c* of a rocket propellant',
    'skyv_rocket_engine_performance': 'Ideal rocket engine performance',
    'skyv_ideal_exhaust_velocity': 'Ideal rocket exhaust velocity',
    'skyv_thrust_coefficient': 'Nozzle thrust coefficient',
    'skyv_optimum_area_ratio': 'Optimum nozzle area ratio',
    'skyv_throat_area_for_thrust': 'Throat area of a rocket engine for a required thrust',
    'skyv_rocket_thrust': 'Rocket thrust and specific impulse from mass flow and exhaust velocity',
    'skyv_choked_mass_flow': 'Choked mass flow through a nozzle throat',
}

# Other models: (id, display, field, version, summary, {topic: [capability names]}).
OTHERS = [
    ("tensa", "Tensa", "Engineering", "2.4.0", "stress and strain, beams, columns, shafts and pressure vessels",
     {"Axial loading": ["Axial stress and strain of a bar", "Thermal stress in a restrained bar"],
      "Beams": ["Bending stress in a beam", "Deflection of a simply supported beam", "Shear flow in a thin-walled section"],
      "Columns": ["Euler buckling load of a column", "Johnson parabola for intermediate columns"],
      "Torsion": ["Torsion of a circular shaft", "Power transmitted by a shaft"]}),
    ("thermo", "Thermo", "Engineering", "1.8.2", "ideal gases, cycles, heat engines and refrigerators",
     {"Ideal gas": ["Ideal gas state", "Polytropic process work"],
      "Cycles": ["Otto cycle efficiency", "Diesel cycle efficiency", "Brayton cycle with regeneration", "Rankine cycle with reheat"],
      "Refrigeration": ["Coefficient of performance of a refrigerator", "Carnot limits of a heat pump"]}),
    ("hydra", "Hydra", "Engineering", "3.0.1", "pipe flow, pumps, open channels and hydrostatics",
     {"Hydrostatics": ["Pressure at a depth", "Force on a submerged plane surface", "Buoyancy and stability of a floating body"],
      "Pipe flow": ["Darcy-Weisbach head loss", "Friction factor from the Colebrook equation", "Flow in parallel pipes"],
      "Pumps": ["Pump power and efficiency", "Net positive suction head available"],
      "Open channels": ["Manning flow in an open channel", "Hydraulic jump"]}),
    ("circuita", "Circuita", "Engineering", "1.5.0", "direct and alternating current circuits, filters and power",
     {"DC circuits": ["Series and parallel resistors", "Voltage divider", "Thevenin equivalent of a bridge"],
      "AC circuits": ["Impedance of an RLC circuit", "Resonance of a series RLC circuit", "Power factor correction"],
      "Filters": ["First-order low-pass filter", "Second-order band-pass filter"]}),
    ("heatwise", "Heatwise", "Engineering", "2.1.3", "conduction, convection, radiation and heat exchangers",
     {"Conduction": ["Conduction through a plane wall", "Conduction through a cylindrical shell", "Fin efficiency"],
      "Convection": ["Forced convection over a flat plate", "Natural convection from a vertical plate"],
      "Radiation": ["Radiation between two grey surfaces", "Blackbody emissive power"],
      "Heat exchangers": ["Log-mean temperature difference", "Effectiveness-NTU of a counterflow exchanger"]}),
    ("machina", "Machina", "Engineering", "1.2.7", "gears, belts, bearings, springs and fasteners",
     {"Gears": ["Spur gear train ratio", "Lewis bending stress of a gear tooth"],
      "Belts": ["Belt tension ratio", "Power of a V-belt drive"],
      "Bearings": ["Rated life of a rolling bearing", "Petroff friction of a journal bearing"],
      "Springs": ["Helical compression spring rate", "Spring surge frequency"]}),
    ("vibra", "Vibra", "Engineering", "1.1.0", "free and forced vibration of single and two degree of freedom systems",
     {"Free vibration": ["Natural frequency of a mass-spring system", "Damped free vibration", "Logarithmic decrement"],
      "Forced vibration": ["Steady response to harmonic forcing", "Transmissibility of an isolator"],
      "Two degrees of freedom": ["Modes of a two-mass system", "Tuned vibration absorber"]}),
    ("soilmech", "Soilmech", "Engineering", "2.0.0", "soil classification, consolidation, bearing capacity and slopes",
     {"Soil properties": ["Phase relations of a soil sample", "Atterberg limits and plasticity index"],
      "Consolidation": ["Primary consolidation settlement", "Time factor for consolidation"],
      "Foundations": ["Terzaghi bearing capacity", "Stress under a loaded area"],
      "Slopes": ["Infinite slope factor of safety"]}),
    ("structa", "Structa", "Engineering", "1.9.4", "trusses, frames, reinforced concrete and steel members",
     {"Trusses": ["Method of joints for a plane truss", "Deflection of a truss by virtual work"],
      "Concrete": ["Flexural strength of a reinforced concrete beam", "Shear capacity of a concrete beam"],
      "Steel": ["Compression capacity of a steel column", "Lateral-torsional buckling of a steel beam"]}),
    ("controla", "Controla", "Engineering", "1.3.1", "transfer functions, stability margins and controller tuning",
     {"Response": ["Step response of a second-order system", "Steady-state error of a feedback loop"],
      "Stability": ["Routh-Hurwitz stability test", "Gain and phase margins"],
      "Tuning": ["Ziegler-Nichols PID tuning", "Lead compensator design"]}),
    ("signalis", "Signalis", "Engineering", "2.2.0", "sampling, spectra, filters and modulation",
     {"Sampling": ["Nyquist rate and aliasing", "Quantisation noise of a converter"],
      "Spectra": ["Discrete Fourier transform of a sequence", "Window leakage"],
      "Modulation": ["Amplitude modulation bandwidth", "Frequency modulation by Carson's rule"]}),
    ("antenna", "Antenna", "Engineering", "1.0.6", "antennas, links and wave propagation",
     {"Antennas": ["Dipole radiation resistance", "Gain of a parabolic dish"],
      "Links": ["Free-space path loss", "Link budget of a radio link", "Noise temperature of a receiver chain"],
      "Propagation": ["Fresnel zone clearance", "Radio horizon"]}),
    ("motora", "Motora", "Engineering", "1.4.2", "direct current motors, induction machines and transformers",
     {"DC machines": ["DC motor speed and torque", "DC generator terminal voltage"],
      "Induction machines": ["Slip and torque of an induction motor", "Equivalent circuit of an induction motor"],
      "Transformers": ["Transformer efficiency and regulation", "Three-phase power"]}),
    ("chemreact", "Chemreact", "Engineering", "2.3.0", "reactor design, kinetics and conversion",
     {"Kinetics": ["Rate constant from the Arrhenius equation", "Half-life of a first-order reaction"],
      "Reactors": ["Conversion in a CSTR", "Conversion in a plug-flow reactor", "Reactors in series"],
      "Equilibrium": ["Equilibrium conversion from the equilibrium constant"]}),
    ("separa", "Separa", "Engineering", "1.6.0", "distillation, absorption and extraction",
     {"Distillation": ["Minimum reflux by the Underwood method", "Number of stages by the Fenske equation", "McCabe-Thiele stage count"],
      "Absorption": ["Absorption factor by the Kremser equation"],
      "Extraction": ["Single-stage liquid extraction"]}),
    ("acoustica", "Acoustica", "Engineering", "1.1.4", "sound levels, rooms, barriers and silencers",
     {"Sound levels": ["Adding sound pressure levels", "Sound power from sound pressure"],
      "Rooms": ["Reverberation time by the Sabine formula", "Room constant"],
      "Barriers": ["Insertion loss of a noise barrier", "Mass law transmission loss"]}),
    ("optica", "Optica", "Physics", "2.0.2", "lenses, mirrors, interference and diffraction",
     {"Geometric optics": ["Thin lens image", "Spherical mirror image", "Refraction by Snell's law"],
      "Interference": ["Double-slit fringes", "Thin film interference"],
      "Diffraction": ["Single-slit minima", "Resolving power of a circular aperture"]}),
    ("mechanica", "Mechanica", "Physics", "3.1.0", "kinematics, dynamics, energy, momentum and rotation",
     {"Kinematics": ["Uniform acceleration", "Projectile motion", "Relative velocity"],
      "Dynamics": ["Newton's second law on an incline", "Friction on a slope"],
      "Energy": ["Kinetic energy", "Work done by a force", "Power from work and time"],
      "Rotation": ["Moment of inertia of common bodies", "Angular momentum conservation"]}),
    ("electra", "Electra", "Physics", "2.5.1", "electrostatics, magnetism and induction",
     {"Electrostatics": ["Coulomb force between charges", "Electric field of a charged sphere", "Capacitance of a parallel plate capacitor"],
      "Magnetism": ["Magnetic field of a straight wire", "Force on a current in a field"],
      "Induction": ["Induced electromotive force", "Inductance of a solenoid"]}),
    ("quanta", "Quanta", "Physics", "1.2.0", "photons, matter waves, the hydrogen atom and tunnelling",
     {"Photons": ["Photon energy from wavelength", "Photoelectric effect"],
      "Matter waves": ["De Broglie wavelength", "Particle in a box"],
      "Atoms": ["Hydrogen energy levels", "Tunnelling through a barrier"]}),
    ("relativa", "Relativa", "Physics", "1.0.9", "special relativity: time dilation, length contraction and energy",
     {"Kinematics": ["Lorentz factor", "Time dilation", "Length contraction", "Relativistic velocity addition"],
      "Energy": ["Relativistic energy and momentum", "Doppler shift of light"]}),
    ("astrophys", "Astrophys", "Physics", "1.7.3", "stars, planets, light and the distance ladder",
     {"Stars": ["Luminosity from radius and temperature", "Main-sequence lifetime", "Wien peak wavelength"],
      "Planets": ["Kepler's third law", "Equilibrium temperature of a planet"],
      "Distances": ["Distance modulus", "Parallax distance"]}),
    ("nuclea", "Nuclea", "Physics", "1.3.5", "radioactive decay, binding energy and dosimetry",
     {"Decay": ["Radioactive decay law", "Activity of a sample", "Decay chain equilibrium"],
      "Nuclei": ["Binding energy from the mass defect", "Q value of a reaction"],
      "Dosimetry": ["Absorbed dose from an exposure", "Shielding by half-value layers"]}),
    ("plasma", "Plasma", "Physics", "0.9.1", "plasma frequency, Debye length and gyromotion",
     {"Plasma parameters": ["Plasma frequency", "Debye length", "Plasma beta"],
      "Particle motion": ["Gyroradius of a charged particle", "E cross B drift"]}),
    ("stoich", "Stoich", "Chemistry", "2.2.4", "moles, stoichiometry, solutions and gas laws",
     {"Moles": ["Molar mass of a formula", "Moles from mass"],
      "Reactions": ["Limiting reagent and yield", "Percent yield"],
      "Solutions": ["Molarity and dilution", "Titration end point"],
      "Gases": ["Combined gas law", "Partial pressures by Dalton's law"]}),
    ("equilibria", "Equilibria", "Chemistry", "1.4.0", "acids and bases, buffers, solubility and equilibrium",
     {"Acids and bases": ["pH of a weak acid", "pH of a buffer by the Henderson-Hasselbalch equation"],
      "Solubility": ["Molar solubility from the solubility product", "Common ion effect"],
      "Equilibrium": ["Reaction quotient and direction", "Equilibrium concentrations from an ICE table"]}),
    ("electrochem", "Electrochem", "Chemistry", "1.1.2", "cells, electrode potentials and electrolysis",
     {"Cells": ["Cell potential from standard potentials", "Nernst equation"],
      "Electrolysis": ["Mass deposited by electrolysis", "Charge for an electrolysis"],
      "Corrosion": ["Corrosion rate from current density"]}),
    ("thermochem", "Thermochem", "Chemistry", "1.5.3", "enthalpy, entropy, free energy and calorimetry",
     {"Enthalpy": ["Enthalpy of reaction by Hess's law", "Enthalpy from bond energies"],
      "Free energy": ["Gibbs free energy and spontaneity", "Equilibrium constant from free energy"],
      "Calorimetry": ["Heat absorbed by a sample", "Bomb calorimeter"]}),
    ("geodesy", "Geodesy", "Earth science", "1.0.4", "distances on the ellipsoid, map projections and heights",
     {"Distances": ["Great-circle distance", "Vincenty distance on the ellipsoid"],
      "Projections": ["Transverse Mercator coordinates", "Scale factor of a projection"],
      "Heights": ["Orthometric height from ellipsoidal height"]}),
    ("hydrology", "Hydrology", "Earth science", "2.1.0", "rainfall, runoff, groundwater and river flow",
     {"Runoff": ["Rational method peak flow", "SCS curve number runoff"],
      "Groundwater": ["Darcy flow through an aquifer", "Drawdown of a pumped well by Theis"],
      "Rivers": ["Stage-discharge rating curve"]}),
    ("meteora", "Meteora", "Earth science", "1.6.1", "humidity, stability, winds and clouds",
     {"Humidity": ["Dew point from relative humidity", "Mixing ratio and specific humidity"],
      "Stability": ["Lapse rate and stability", "Lifting condensation level"],
      "Winds": ["Geostrophic wind", "Wind chill and heat index"]}),
    ("seismo", "Seismo", "Earth science", "1.2.2", "earthquake magnitude, waves and ground motion",
     {"Magnitude": ["Moment magnitude from seismic moment", "Energy released by an earthquake"],
      "Waves": ["Epicentre distance from S-P time", "Seismic wave speeds"],
      "Ground motion": ["Peak ground acceleration attenuation"]}),
    ("ecology", "Ecology", "Biology", "1.3.0", "population growth, predation and diversity",
     {"Populations": ["Exponential growth", "Logistic growth", "Doubling time"],
      "Interactions": ["Lotka-Volterra predator and prey", "Competition coefficients"],
      "Diversity": ["Shannon diversity index", "Simpson diversity index"]}),
    ("genetica", "Genetica", "Biology", "2.0.5", "Mendelian crosses, Hardy-Weinberg and linkage",
     {"Crosses": ["Monohybrid cross", "Dihybrid cross ratios"],
      "Populations": ["Hardy-Weinberg frequencies", "Chi-square test of a cross"],
      "Linkage": ["Recombination frequency and map distance"]}),
    ("pharmaco", "Pharmaco", "Biology", "1.1.7", "doses, clearance, half-life and infusion",
     {"Kinetics": ["Elimination half-life", "Clearance and volume of distribution"],
      "Dosing": ["Loading dose", "Maintenance dose", "Steady state of an infusion"]}),
    ("statix", "Statix", "Mathematics", "3.2.0", "descriptive statistics, distributions, tests and regression",
     {"Descriptive": ["Mean, median and standard deviation", "Percentiles of a sample"],
      "Distributions": ["Normal probabilities", "Binomial probabilities", "Poisson probabilities"],
      "Tests": ["One-sample t test", "Chi-square test of independence"],
      "Regression": ["Least-squares line", "Correlation coefficient"]}),
    ("numerix", "Numerix", "Mathematics", "1.8.0", "roots, integrals, linear systems and differential equations",
     {"Roots": ["Root by bisection", "Root by Newton's method"],
      "Integration": ["Simpson's rule", "Gaussian quadrature"],
      "Linear algebra": ["Solution of a linear system", "Eigenvalues of a symmetric matrix"],
      "Differential equations": ["Runge-Kutta step", "Euler's method"]}),
    ("finmath", "Finmath", "Mathematics", "2.6.1", "interest, annuities, loans and depreciation",
     {"Interest": ["Compound interest", "Effective annual rate"],
      "Annuities": ["Present value of an annuity", "Loan payment"],
      "Depreciation": ["Straight-line depreciation", "Declining-balance depreciation"]}),
]


def slug(text):
    s = re.sub(r"[^a-z0-9]+", "_", text.lower()).strip("_")
    return s


def own_entry():
    base = json.load(open(os.path.join(DESKTOP, "model-src", "base.json")))
    names = dict(OWN_NAMES)
    for frag in sorted(glob.glob(os.path.join(DESKTOP, "model-src", "*.json"))):
        if os.path.basename(frag) == "base.json":
            continue
        for key, cap in json.load(open(frag)).get("caps", {}).items():
            if "name" in cap:
                names[key] = cap["name"]
    topics = []
    for topic in base["topics"]:
        caps = []
        for key in topic["caps"]:
            if key not in names:
                sys.exit(f"no display name for {key}")
            caps.append([key, names[key], "procedure"])
        topics.append({"name": topic["name"], "caps": caps})
    return {"id": base["id"], "display": base["display"], "field": base["field"],
            "summary": base["summary"], "version": base["version"], "topics": topics}


def other_entry(model_id, display, field, version, summary, topics):
    prefix = model_id[:4] + "_"
    out = []
    for name, caps in topics.items():
        out.append({"name": name,
                    "caps": [[prefix + slug(c), c, "procedure"] for c in caps]})
    return {"id": model_id, "display": display, "field": field, "summary": summary,
            "version": version, "topics": out}


def catalogue():
    others = [other_entry(*o) for o in OTHERS]
    return [others[0], own_entry()] + others[1:]


def main():
    text = json.dumps(catalogue(), ensure_ascii=False, indent=1) + "\n"
    if "--check" in sys.argv[1:]:
        current = open(OUT, encoding="utf-8").read() if os.path.exists(OUT) else ""
        if current != text:
            sys.exit("desktop/data/catalogue.json is stale: run desktop/tools/make_catalogue.py")
        return
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
